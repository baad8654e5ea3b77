/*
 * Checks what the boot object sets up, what the play scene does on its first step, and how the
 * game copes with a damaged level. The boot tests build a canvas by hand and see which of its
 * parent nodes are adopted and which are created. The parameterized tests edit a temporary copy of
 * the content, point the resource loader at it, and then load the play scene as usual. They rely
 * on the fixture to give each case fresh static state and a new save folder.
 */
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/core/Application.h"
#include "engine/ui/RectTransform.h"
#include "frame/UIManager.h"
#include "game/GameConfig.h"
#include "frame/CoinFly3D.h"

using gametest::GameTest;
using gametest::PlayTest;

namespace {

class BootTest : public GameTest {
protected:
    // The canvas and its children each carry a RectTransform, and the children keep the order of
    // the names, so tests can address them by index.
    engine::Node* Canvas(const std::vector<std::string>& children) {
        engine::Node* canvas = world.CreateNode("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        for (const auto& name : children) world.CreateNode(name, canvas)->AddComponent<engine::RectTransform>();
        return canvas;
    }
    GameManager* Boot(const std::string& name = "Boot") {
        engine::Node* node = world.CreateNode(name);
        // Both components are added inside one batch, so that the manager starts with its
        // GameConfig already beside it.
        world.BeginBatch();
        node->AddComponent<GameConfig>();
        auto* boot = node->AddComponent<GameManager>();
        world.EndBatch();
        return boot;
    }
};

TEST_F(BootTest, OnlyTheMissingUiParentIsMadeAndOnlyAMadeFlyParentGetsCoins) {
    // Two of the three parents are authored and "flyParent" is left out, so a canvas of two
    // children must grow to three.
    engine::Node* canvas = Canvas({"uiParents", "promptParent"});
    engine::Node* authoredUi = canvas->Child(0);
    GameManager* boot = Boot();
    ASSERT_EQ(GameManager::Instance(), boot);
    EXPECT_EQ(boot->canvas.Get(), canvas->GetComponent<engine::RectTransform>());
    EXPECT_EQ(boot->uiParents.Get(), authoredUi);
    EXPECT_EQ(boot->promptParent.Get(), canvas->Child(1));
    ASSERT_EQ(canvas->ChildCount(), 3);
    engine::Node* fly = boot->flyParent.Get();
    ASSERT_NE(fly, nullptr);
    EXPECT_EQ(fly->Name(), "flyParent");
    EXPECT_EQ(fly->Parent(), canvas);
    auto* rect = fly->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Anchors at the parent's opposite corners with zero offsets make the new node cover the
    // canvas exactly.
    EXPECT_EQ(rect->AnchorMin(), engine::Vec2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), engine::Vec2(1, 1));
    EXPECT_EQ(rect->OffsetMin(), engine::Vec2(0, 0));
    EXPECT_EQ(rect->OffsetMax(), engine::Vec2(0, 0));
    EXPECT_NE(fly->GetComponent<Frame::CoinFly3D>(), nullptr);
    EXPECT_EQ(authoredUi->GetComponent<Frame::CoinFly3D>(), nullptr);
    // The boot object's tree survives scene changes; its config is the one beside it.
    EXPECT_TRUE(boot->GetNode().KeepAcrossScenes());
    EXPECT_EQ(boot->config.Get(), boot->GetNode().GetComponent<GameConfig>());
    // The save has been read: the first run wrote the document.
    EXPECT_TRUE(engine::KeyValueStore::HasKey(Frame::GameData::Key));
}

TEST_F(BootTest, AnAuthoredFlyParentGetsNoCoinsAndALaterBootObjectDoesNothing) {
    engine::Node* canvas = Canvas({"flyParent", "uiParents", "promptParent"});
    GameManager* boot = Boot();
    EXPECT_EQ(canvas->ChildCount(), 3);
    EXPECT_EQ(canvas->Child(0)->GetComponent<Frame::CoinFly3D>(), nullptr);
    // The first boot object remains the instance. The second leaves its own fields unset and is
    // not kept across scenes.
    GameManager* later = Boot("Boot2");
    EXPECT_EQ(GameManager::Instance(), boot);
    EXPECT_EQ(later->flyParent.Get(), nullptr);
    EXPECT_FALSE(later->GetNode().KeepAcrossScenes());
}

TEST_F(PlayTest, StartTurnsLoggingOffOpensTheHudAndPlaysTheMusic) {
    Steps(1);
    // The fixture switches logging on in its constructor, so a false value here comes from the
    // scene's start.
    EXPECT_FALSE(engine::Log::Enabled());
    EXPECT_TRUE(engine::Application::RunInBackground());
    const auto& stack = Frame::UIManager::Instance().PanelStack();
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].Name, "GameUI");
    engine::Node* panel = world.FindNode("GameUI");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), GameManager::Instance()->uiParents.Get());
    EXPECT_TRUE(Playing(Constant::sound.Sound_Bg));
    EXPECT_TRUE(Playing(Constant::sound.Sound_Apear));
}

// A copy of the test content whose level lacks one node the loader needs.
class BrokenLevelTest : public GameTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The shared content is copied first, because the edit below overwrites a prefab file.
    void SetUp() override {
        const std::filesystem::path copy = folder / "content";
        std::filesystem::copy(gametest::ContentRoot(), copy, std::filesystem::copy_options::recursive);
        const std::filesystem::path file = copy / "Prefabs/Levels/Level_01.prefab.json";
        // The ordered JSON type keeps the keys in file order when the level is written back. The
        // temporary stream closes at the end of this statement, before the file is opened for
        // writing.
        nlohmann::ordered_json level = nlohmann::ordered_json::parse(std::ifstream(file));
        nlohmann::ordered_json* parent = &level;
        std::string path = GetParam();
        // Walks down to the parent of the node to remove. For "SchoolBus/hitzone" one pass enters
        // "SchoolBus" and leaves path as "hitzone"; a name without a slash skips the loop and is
        // sought among the root's children.
        for (size_t slash; (slash = path.find('/')) != std::string::npos; path = path.substr(slash + 1)) {
            // The range is bound to the old children array when the loop starts, so moving parent
            // inside the loop does not disturb the iteration.
            for (auto& child : (*parent)["children"]) {
                if (child["name"] == path.substr(0, slash)) parent = &child;
            }
        }
        auto& children = (*parent)["children"];
        for (auto it = children.begin(); it != children.end(); ++it) {
            if ((*it)["name"] == path) {
                // Erasing invalidates the iterator, so the loop has to end here.
                children.erase(it);
                break;
            }
        }
        // The temporary stream is flushed and closed with this statement, so the loader reads the
        // complete file.
        std::ofstream(file) << level.dump(1);
        engine::Resources::SetRoot(copy);
        // The cache is emptied after the root changes, so a prefab held from the shared content
        // cannot stand in for the edited one.
        engine::Resources::ClearCache();
    }
};

TEST_P(BrokenLevelTest, OneLineNamesTheLevelAndTheNodeAndTheGameStaysUp) {
    // Capture begins before the scene loads so that an error from the first load is counted.
    engine::LogCapture log;
    ASSERT_TRUE(engine::LoadScene(world, "Scenes/Play"));
    FillSoundTable();
    gametest::MessageLog messages;
    Frame::MessageCenter::Instance()->add_handle(&messages);
    Steps(3);
    GameControl* control = GameControl::Instance();
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    std::string line;
    for (const auto& l : log.Lines()) {
        if (l.Level == engine::LogLevel::Error) line = l.Text;
    }
    EXPECT_NE(line.find("Prefabs/Levels/Level_01"), std::string::npos) << line;
    // The line must contain the full path as given in the parameter, not just the last name.
    EXPECT_NE(line.find(GetParam()), std::string::npos) << line;
    // A failed load leaves nothing half built: no level, no node under the parent, no students, no
    // bus, and the state still None.
    EXPECT_EQ(control->Level(), nullptr);
    EXPECT_EQ(control->LevelParent->ChildCount(), 0);
    EXPECT_TRUE(control->students.empty());
    EXPECT_EQ(control->bus.Get(), nullptr);
    EXPECT_EQ(control->gameState(), GameState::None);
    EXPECT_EQ(messages.Count("LevelLoaded"), 0);
    // Still up: another load says the same once more, and frames go on.
    control->LoadLevel();
    Steps(30);
    // One error from the first load and one from the second; the 30 frames in between and after
    // add none.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

// Names with a slash are paths below the level's root, so both direct children and deeper nodes
// are covered.
INSTANTIATE_TEST_SUITE_P(Nodes, BrokenLevelTest,
                         ::testing::Values("SchoolBus", "SchoolBus/hitzone", "NPC", "TimeColock/Canvas/Time", "Env/School"));

} // namespace
