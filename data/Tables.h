/*
 * Defines plain row types and one generic table to hold them. A visitor given to a table receives
 * its row list, and each row in turn offers its members by name, with nested colours doing the
 * same. The rows only store values: ranges, references between tables and duplicate ids are not
 * checked here.
 */
#pragma once
// The configuration tables: each is an ordered list of rows under the member "array".
// A table file is JSON, {"array": [ {row}, ... ]}, read with engine::json::FromText; rows keep
// their defaults for missing members. Only the translation table is loaded by the game.

#include <cstdint>
#include <string>
#include <vector>

#include "data/GameEnums.h"
#include "engine/core/Math.h"

// Red, green, blue, alpha in 0..1; a new row holds all zeros (unlike engine::Color's white).
struct TableColor {
    // The zero alpha matters: a colour left out of a row is fully transparent black, not merely
    // black.
    float R = 0, G = 0, B = 0, A = 0;

    engine::Color ToColor() const { return {R, G, B, A}; }
    // Compares the four floats exactly, without a tolerance.
    friend bool operator==(const TableColor&, const TableColor&) = default;
    // The keys are lower case here, while the row types use their members' own spelling.
    template <class V> void Visit(V& v) { v("r", R); v("g", G); v("b", B); v("a", A); }
};

// Any row type fits as long as it can be default-constructed and visited, since reading creates a
// row first and then fills it.
template <class Row>
struct Table {
    std::vector<Row> array;

    template <class V> void Visit(V& v) { v("array", array); }
};

// Both columns serve as lookup keys, depending on the language. If two rows share an EN text, say
// A/Start and B/Start, then B shown as Start in English returns as A in Chinese, because the first
// match wins.
struct Translation {
    std::string CN;
    std::string EN;

    template <class V> void Visit(V& v) { v("CN", CN); v("EN", EN); }
};

// The row has no id of its own. Its lists start empty and its numbers at 0, so a missing member
// cannot be told apart from one written as 0.
struct Level {
    std::int32_t Count = 0;
    std::int32_t ClientId = 0;
    std::string ShowImg;
    std::int32_t ClientPerfume = 0;
    std::string ClientWords;
    std::vector<std::int32_t> Choose;
    std::string Counter;
    std::int32_t Type = 0;
    std::int32_t Reward = 0;
    std::vector<std::int32_t> Unlock;
    // A single state and a separate list, each read from its own key; filling one does not fill
    // the other.
    GameState stepState = GameState::None;
    std::vector<GameState> stepStates;
    std::int32_t UnlockPerfume = 0;

    // A new member must be added here too, or it keeps its default whatever the file says.
    template <class V> void Visit(V& v) {
        v("Count", Count); v("ClientId", ClientId); v("ShowImg", ShowImg); v("ClientPerfume", ClientPerfume);
        v("ClientWords", ClientWords); v("Choose", Choose); v("Counter", Counter); v("Type", Type);
        v("Reward", Reward); v("Unlock", Unlock); v("stepState", stepState); v("stepStates", stepStates);
        v("UnlockPerfume", UnlockPerfume);
    }
};

struct Day {
    std::int32_t Id = 0;
    // Inside Day this name hides the row type Level; code in this struct that needs the type has
    // to write ::Level.
    std::vector<std::int32_t> Level;
    std::int32_t Reward = 0;

    template <class V> void Visit(V& v) { v("Id", Id); v("Level", Level); v("Reward", Reward); }
};

struct Chest {
    std::int32_t Id = 0;
    std::int32_t Type = 0;
    std::int32_t Count = 0;
    std::int32_t Weight = 0;
    std::int32_t Weight2 = 0;
    std::int32_t Rarity = 0;

    template <class V> void Visit(V& v) {
        v("Id", Id); v("Type", Type); v("Count", Count); v("Weight", Weight); v("Weight2", Weight2); v("Rarity", Rarity);
    }
};

struct Shop {
    std::int32_t Id = 0;
    std::string Name;
    std::vector<std::int32_t> Cost;

    template <class V> void Visit(V& v) { v("Id", Id); v("Name", Name); v("Cost", Cost); }
};

struct Skin {
    std::int32_t Id = 0;
    std::int32_t Type = 0;
    std::string Sprite;
    std::string MeshName;
    std::string MaterialName;
    std::string SkinName;

    template <class V> void Visit(V& v) {
        v("Id", Id); v("Type", Type); v("Sprite", Sprite); v("MeshName", MeshName); v("MaterialName", MaterialName);
        v("SkinName", SkinName);
    }
};

struct People {
    std::int32_t Id = 0;
    std::string Hair;
    std::string Cloth;
    std::string Name;
    std::string Top;
    std::string Bottom;
    std::string Shoes;
    std::int32_t Type = 0;

    template <class V> void Visit(V& v) {
        v("Id", Id); v("Hair", Hair); v("Cloth", Cloth); v("Name", Name); v("Top", Top); v("Bottom", Bottom);
        v("Shoes", Shoes); v("Type", Type);
    }
};

struct Perfume {
    std::int32_t Id = 0;
    std::string Sprite;
    std::string Name;
    std::vector<std::int32_t> Materials;
    // Read as a nested object with the keys r, g, b and a, not as an array of numbers.
    TableColor DropColor1;
    std::string Effect;
    TableColor LiquidColor;
    float LiquidPos = 0;

    template <class V> void Visit(V& v) {
        v("Id", Id); v("Sprite", Sprite); v("Name", Name); v("Materials", Materials); v("DropColor1", DropColor1);
        v("Effect", Effect); v("LiquidColor", LiquidColor); v("LiquidPos", LiquidPos);
    }
};

struct RawMaterial {
    std::int32_t Id = 0;
    std::string Name;
    std::string PathName;
    std::string Icon;
    std::int32_t Depth = 0;
    std::int32_t BrokenDepth = 0;
    std::string BrokenEffect;
    std::int32_t ColorOrder = 0;
    TableColor FoamColor;

    template <class V> void Visit(V& v) {
        v("Id", Id); v("Name", Name); v("PathName", PathName); v("Icon", Icon); v("Depth", Depth);
        v("BrokenDepth", BrokenDepth); v("BrokenEffect", BrokenEffect); v("ColorOrder", ColorOrder); v("FoamColor", FoamColor);
    }
};

using Translations = Table<Translation>;
using Levels = Table<Level>;
using Days = Table<Day>;
using Chests = Table<Chest>;
using Shops = Table<Shop>;
using Skins = Table<Skin>;
using Peoples = Table<People>;
using Perfumes = Table<Perfume>;
using RawMaterials = Table<RawMaterial>;
