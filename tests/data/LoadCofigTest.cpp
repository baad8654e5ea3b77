/*
 * Loads the translation table from three content roots: the source tree's own, one with no table
 * and one with a damaged row. Each test points the resource root at its folder, loads through the
 * shared game data, then checks the rows and the log.
 */
#include <cstdlib>

#include "SaveFixture.h"
#include "data/Localisation.h"
#include "engine/content/Resource.h"
#include "engine/core/Log.h"

using namespace Frame;

namespace {

class LoadCofigTest : public SaveFixture {
protected:
    void TearDown() override {
        engine::Resources::ClearCache();
        SaveFixture::TearDown();
    }
    // Clearing the cache makes the next load read from the new root, not from what an earlier root
    // left behind.
    void UseRoot(const std::filesystem::path& root) {
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
    }
};

TEST_F(LoadCofigTest, TheShippedTableReadsCleanly) {
    const char* source = std::getenv("SCHOOLRUN_SOURCE");
    ASSERT_NE(source, nullptr) << "SCHOOLRUN_SOURCE names the source tree (ctest sets it)";
    UseRoot(std::filesystem::path(source) / "content");
    engine::LogCapture log;
    Data().LoadCofig();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    ASSERT_FALSE(Data().translation.array.empty());
    EXPECT_EQ(Translate(Data().translation, Language::En, "开始"), "Start");
    for (const Translation& row : Data().translation.array) {
        EXPECT_FALSE(row.CN.empty());
        EXPECT_FALSE(row.EN.empty());
    }
}

TEST_F(LoadCofigTest, AMissingTableLeavesItEmptyWithOneLine) {
    UseRoot(folder);
    // A leftover row shows that a failed load empties the table and does not keep the old
    // contents.
    Data().translation.array.push_back({"旧", "old"});
    engine::LogCapture log;
    Data().LoadCofig();
    EXPECT_TRUE(Data().translation.array.empty());
    EXPECT_TRUE(log.Contains("Configs/Translation"));
}

TEST_F(LoadCofigTest, ADamagedRowKeepsTheOthers) {
    std::filesystem::create_directories(folder / "Configs");
    std::ofstream(folder / "Configs/Translation.json") << R"({"array": [{"CN": "开始", "EN": "Start"}, {"CN": 3, "EN": "x"}]})";
    UseRoot(folder);
    engine::LogCapture log;
    Data().LoadCofig();
    // The row with a number for CN still takes its place, so the count is two; the log names the
    // field by its path in the document.
    ASSERT_EQ(Data().translation.array.size(), 2u);
    EXPECT_EQ(Data().translation.array[0].EN, "Start");
    EXPECT_TRUE(log.Contains("Configs/Translation.json: /array/1/CN"));
}

} // namespace
