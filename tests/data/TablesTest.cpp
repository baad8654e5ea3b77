/*
 * Checks the table row types as the JSON reader and writer see them. Text is read into a table's
 * array and the rows are compared member by member; default rows are written out and searched for
 * their keys. The cases fix what the reader tolerates, missing and unknown members, and what it
 * reports, a member of the wrong type.
 */
#include <gtest/gtest.h>

#include "data/Tables.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

using namespace engine;

TEST(Tables, NewRowsHoldEmptyListsAndZeroColours) {
    Level level;
    EXPECT_TRUE(level.Choose.empty());
    EXPECT_TRUE(level.Unlock.empty());
    EXPECT_TRUE(level.stepStates.empty());
    EXPECT_EQ(level.stepState, GameState::None);
    level.Choose.push_back(1);
    EXPECT_TRUE(level.Unlock.empty()) << "the lists are distinct";
    EXPECT_TRUE(Day{}.Level.empty());
    EXPECT_TRUE(Shop{}.Cost.empty());
    EXPECT_TRUE(Perfume{}.Materials.empty());
    EXPECT_EQ(Perfume{}.DropColor1, (TableColor{0, 0, 0, 0}));
    EXPECT_EQ(RawMaterial{}.FoamColor.ToColor(), (Color{0, 0, 0, 0}));
}

TEST(Tables, RowsReadFromJsonInOrderWithDefaultsForMissingMembers) {
    Levels levels;
    // The unknown "Extra" does not make the read fail. Enumerations come in as numbers, so
    // stepState 3 must become Run, and 1 and 5 become Enter and End.
    ASSERT_TRUE(json::FromText(R"({"array": [
        {"Count": 3, "Choose": [1, 2], "stepState": 3, "stepStates": [1, 5], "ShowImg": "a", "Extra": true},
        {"UnlockPerfume": 7}
    ]})", levels, "Configs/Level.json"));
    ASSERT_EQ(levels.array.size(), 2u);
    EXPECT_EQ(levels.array[0].Count, 3);
    EXPECT_EQ(levels.array[0].Choose, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(levels.array[0].stepState, GameState::Run);
    EXPECT_EQ(levels.array[0].stepStates, (std::vector<GameState>{GameState::Enter, GameState::End}));
    EXPECT_EQ(levels.array[0].ShowImg, "a");
    EXPECT_EQ(levels.array[1].Count, 0);
    EXPECT_TRUE(levels.array[1].Choose.empty());
    EXPECT_EQ(levels.array[1].UnlockPerfume, 7);

    Perfumes perfumes;
    ASSERT_TRUE(json::FromText(R"({"array": [{"Id": 4, "LiquidColor": {"r": 1, "g": 0.5, "b": 0.25, "a": 1}, "LiquidPos": 0.75}]})",
                               perfumes, "Configs/Perfume.json"));
    // 0.5 and 0.25 are exact in binary, so the colours can be compared without a tolerance.
    EXPECT_EQ(perfumes.array[0].LiquidColor, (TableColor{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(perfumes.array[0].LiquidPos, 0.75f);
}

TEST(Tables, AWrongMemberNamesTheFileAndPlace) {
    LogCapture log;
    Translations table;
    // A false result does not mean an empty table: the wrong CN falls back to empty text, while EN
    // of the same row is still read. The logged place counts rows from 0, so the second row is
    // /array/1.
    EXPECT_FALSE(json::FromText(R"({"array": [{"CN": "开始", "EN": "Start"}, {"CN": 5, "EN": "Again"}]})", table,
                                "Configs/Translation.json"));
    ASSERT_EQ(table.array.size(), 2u);
    EXPECT_EQ(table.array[1].CN, "");
    EXPECT_EQ(table.array[1].EN, "Again");
    EXPECT_TRUE(log.Contains("Configs/Translation.json: /array/1/CN"));
}

TEST(Tables, EveryShapeWritesItsMembersInDeclarationOrder) {
    RawMaterials materials;
    materials.array.push_back({});
    const std::string text = json::ToText(materials);
    const std::vector<std::string> order{"\"Id\"", "\"Name\"", "\"PathName\"", "\"Icon\"", "\"Depth\"", "\"BrokenDepth\"",
                                         "\"BrokenEffect\"", "\"ColorOrder\"", "\"FoamColor\""};
    size_t at = 0;
    // Each search starts where the last name was found, so a key written too early is missed. The
    // quotes belong to the name, which keeps "Depth" from matching inside "BrokenDepth".
    for (const auto& name : order) {
        const size_t found = text.find(name, at);
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
    // The nested braces build a table with one default row, so an Id of 0 must appear in the text.
    for (const auto& shape : {json::ToText(Chests{{{}}}), json::ToText(Skins{{{}}}), json::ToText(Peoples{{{}}}),
                              json::ToText(Shops{{{}}}), json::ToText(Days{{{}}})}) {
        EXPECT_NE(shape.find("\"Id\": 0"), std::string::npos) << shape;
    }
}
