#pragma once
// A level as a designer writes it: a small grid of town cells (see docs/levels.md). The
// importer expands it into the level prefab; the validator and solver read the prefab.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonRead.h"
#include "engine/core/Math.h"

namespace tools {

enum class Cell { Building, Tree, Road, Student, School, Start };

struct TownMap {
    std::string Name;
    float CellSize = 2;
    float CarSpeed = 4;
    std::string Heading = "Up";
    std::vector<std::string> Rows; // row 0 is the far side of the town (+z)

    int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
    int Height() const { return static_cast<int>(Rows.size()); }
    bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < Width() && row < Height(); }
    Cell At(int col, int row) const;
    bool IsRoad(int col, int row) const;
    // The world position of a cell's centre, the town centred on the origin.
    engine::Vec3 Centre(int col, int row) const;
};

// The largest town a map may describe, in cells a side, and its largest file: the importer's
// work and the prefab grow with the area, so bigger maps are refused before anything is built
// (docs/levels.md).
inline constexpr int MaxTownMapSide = 64;
inline constexpr size_t MaxTownMapBytes = 1 << 20;

// Reads a town map document; nullopt after one error line naming `source` and the place.
std::optional<TownMap> ParseTownMap(const std::string& text, const std::string& source);
// The same from a parsed document.
std::optional<TownMap> ReadTownMap(engine::json::Value& doc, const std::string& source);

} // namespace tools
