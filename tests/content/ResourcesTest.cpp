/*
 * Checks that content loads by path, stays cached, cannot be reached outside the content folder,
 * and can be listed by type, and that layer names come from a settings file. Tests write files
 * through the fixture, load them through static calls and compare text, path and name. The cache
 * outlives a rewritten file, so a test that wants the new contents clears it first. Failures show
 * in an empty result and in the number of captured log lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/TextAsset.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "tests/content/ContentFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no test sees the member another one
    // used.
    testcontent::ContentFolder content;
};

TEST_F(ResourcesTest, TextsLoadByPathWithoutExtensionAndAreCachedByPathAndType) {
    content.Write("Configs/Translation.json", R"({"Start": "开始"})");
    content.Write("Configs/Notes.txt", "plain");
    auto table = Resources::Load<TextAsset>("Configs/Translation");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Text(), R"({"Start": "开始"})");
    EXPECT_EQ(table->Path(), "Configs/Translation");
    EXPECT_EQ(table->Name(), "Translation");
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/Notes")->Text(), "plain");

    // Cached: a changed file is not read again until the cache is cleared.
    content.Write("Configs/Translation.json", "{}");
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/Translation"), table);
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/Translation")->Text(), "{}");

    // The same path as another type is another resource.
    content.Write("Prefabs/Coin.prefab.json", R"({"name": "Coin"})");
    // A text drops just the last extension and so keeps ".prefab" in its path, while a prefab
    // drops all of ".prefab.json". Both paths reach the same file.
    auto asText = Resources::Load<TextAsset>("Prefabs/Coin.prefab");
    auto asPrefab = Resources::Load<Prefab>("Prefabs/Coin");
    ASSERT_TRUE(asText && asPrefab);
    EXPECT_EQ(asText->Text(), R"({"name": "Coin"})");
}

TEST_F(ResourcesTest, MissingResourceIsNoneWithOneLine) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<TextAsset>("Configs/Nothing"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("\"Configs/Nothing\""));
}

TEST_F(ResourcesTest, PathsThatLeaveTheContentFolderAreRefusedWithOneLine) {
    content.Write("Inside/Ok.txt", "ok");
    content.Write("Inside/Sub/Deep.txt", "deep");
    // A real file outside Root: if a path did escape, the load would find it and the case would
    // fail.
    std::ofstream(content.Base / "Secret.txt") << "secret";
    // create_symlink does not make parent folders, and these overloads throw on failure, so the
    // folder comes first.
    fs::create_directories(content.Root / "Links");
    // The target comes first, then the link. The link's own name ends in .txt so that "Links/Out",
    // given without an extension, can reach it.
    fs::create_symlink(content.Base / "Secret.txt", content.Root / "Links/Out.txt");
    fs::create_directory_symlink(content.Base, content.Root / "Links/Up");
    fs::create_symlink(content.Root / "Inside/Ok.txt", content.Root / "Links/In.txt");

    struct Case {
        std::string Path;
        bool Loads;
    };
    const Case cases[] = {
        {"Inside/Ok", true},
        {"Inside/Sub/../Ok", false},  // ".." is refused even when it would stay inside
        {"../Secret", false},
        {"Inside/../../Secret", false},
        {"..", false},
        {(content.Base / "Secret").string(), false}, // absolute
        {"/etc/hostname", false},
        {"Links/Out", false},       // a link to a file outside
        {"Links/Up/Secret", false}, // through a link to a folder outside
        {"Links/In", true},         // a link that stays inside is fine
    };
    for (const Case& c : cases) {
        // Cleared for each case so that no earlier result can answer, such as "Inside/Ok", already
        // loaded when "Inside/Sub/../Ok" is tried.
        Resources::ClearCache();
        LogCapture log;
        auto text = Resources::Load<TextAsset>(c.Path);
        EXPECT_EQ(static_cast<bool>(text), c.Loads) << c.Path;
        if (!c.Loads) {
            // ASSERT ends the test here, so Lines()[0] below is not indexed on an empty list.
            ASSERT_EQ(log.Lines().size(), 1u) << c.Path;
            EXPECT_TRUE(log.Contains("refused")) << c.Path << ": " << log.Lines()[0].Text;
            EXPECT_FALSE(Resources::Resolve(c.Path, ".txt"));
        }
    }
}

TEST_F(ResourcesTest, LoadAllTakesEveryResourceOfTheTypeDirectlyInTheFolderInNameOrder) {
    // Written before Level_01, so that the order of creation differs from the name order expected
    // below.
    content.Write("Prefabs/Levels/Level_02.prefab.json", R"({})");
    content.Write("Prefabs/Levels/Level_01.prefab.json", R"({})");
    content.Write("Prefabs/Levels/readme.txt", "not a prefab");
    content.Write("Prefabs/Levels/notes.json", R"({"a": 1})");
    content.Write("Prefabs/Levels/Old/Level_00.prefab.json", R"({})");

    auto levels = Resources::LoadAll<Prefab>("Prefabs/Levels");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]->Path(), "Prefabs/Levels/Level_01");
    EXPECT_EQ(levels[1]->Path(), "Prefabs/Levels/Level_02");
    EXPECT_EQ(levels[0], Resources::Load<Prefab>("Prefabs/Levels/Level_01")); // through the cache

    // "Level_01.prefab.json" is a prefab, not a text.
    auto texts = Resources::LoadAll<TextAsset>("Prefabs/Levels/");
    // Of the five files, the two Level files here count as prefabs and the one in Old is a folder
    // deeper, which leaves two.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Name(), "notes");
    EXPECT_EQ(texts[1]->Name(), "readme");

    LogCapture log;
    EXPECT_TRUE(Resources::LoadAll<Prefab>("Prefabs/None").empty());
    EXPECT_TRUE(Resources::LoadAll<Prefab>("../").empty());
    // The capture starts after the loads above, so both lines belong to these two failing calls.
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ResourcesTest, LayerSettingsNameLayersAndErrorsNameThePointer) {
    // Layer names are static state shared by the whole process, so the test resets them before and
    // after.
    Layers::Reset();
    content.Write("ProjectSettings/Layers.json", R"({"layers": [{"index": 8, "name": "Road"}, {"index": 9, "name": "Obstract"}]})");
    ASSERT_TRUE(LoadLayerSettings());
    EXPECT_EQ(Layers::NameToLayer("Road"), 8);
    EXPECT_EQ(Layers::NameToLayer("Obstract"), 9);
    // "Default" keeps layer 0 although the file does not list it; an unknown name gives -1.
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Sky"), -1);
    EXPECT_EQ(Layers::LayerToName(8), "Road");
    EXPECT_EQ(Layers::LayerToName(40), "");
    // Each name sets the bit of its index: 256 | 512 = 768.
    EXPECT_EQ(Layers::GetMask({"Road", "Obstract"}), (1 << 8) | (1 << 9));
    {
        LogCapture unknown;
        // A misspelt name adds no bit, so "Road" still gives 256 and the misspelling alone gives
        // 0.
        EXPECT_EQ(Layers::GetMask({"Road", "Raod"}), 1 << 8);
        EXPECT_EQ(Layers::GetMask({"Raod"}), 0);
        EXPECT_EQ(unknown.Lines().size(), 1u); // said once
    }

    Resources::ClearCache();
    // The valid entry stands before the one that is out of range, so a loader that applied entries
    // while reading would leave "Sky" behind.
    content.Write("ProjectSettings/Layers.json", R"({"layers": [{"index": 3, "name": "Sky"}, {"index": 32, "name": "Deep"}]})");
    LogCapture log;
    EXPECT_FALSE(LoadLayerSettings());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("ProjectSettings/Layers.json: /layers/1/index: layer index out of range"));
    EXPECT_EQ(Layers::NameToLayer("Sky"), -1); // nothing changes on an error
    Layers::Reset();
}

} // namespace
