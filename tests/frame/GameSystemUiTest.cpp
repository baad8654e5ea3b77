/*
 * Exercises the UI, pointer, camera and particle helpers of GameSystem and Utils on nodes built in
 * the fixture's world. The OpenUi tests hang children with hand-set pool paths under one parent,
 * because the lookup goes by that path and not by the node's name. The pointer and camera tests
 * fix the screen at 1080 by 1920 first, and their expected coordinates follow from that size.
 */
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/core/Camera.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "frame/FrameTypes.h"
#include "frame/GameSystem.h"
#include "frame/PoolTag.h"
#include "frame/Utils.h"
#include "tests/content/ContentFolder.h"

using namespace Frame;

namespace {

class GameSystemUiTest : public frametest::FrameTest {
protected:
    // Sets the pool path by hand, so that OpenUi can find a node which the pool never made.
    engine::Node* Tagged(const std::string& name, const std::string& path, engine::Node* parent) {
        engine::Node* node = world.CreateNode(name, parent);
        node->AddComponent<PoolTag>()->path = path;
        return node;
    }
};

TEST_F(GameSystemUiTest, OpenUiShowsTheChildWhosePoolPathHoldsThePath) {
    engine::Node* parent = world.CreateNode("panels");
    engine::Node* hud = Tagged("hud", "Prefabs/UI/GameUI", parent);
    engine::Node* shop = Tagged("shop", "Prefabs/UI/ShopUI", parent);
    engine::Node* end = Tagged("end", "Prefabs/UI/EndUI", parent);
    hud->SetActive(false);

    // A part of the stored path is enough: "GameUI" matches "Prefabs/UI/GameUI". The match is
    // switched on and moved behind its siblings, so among three children its index becomes 2.
    // Passing false leaves the others as they were.
    EXPECT_EQ(GameSystem::OpenUi(parent, "GameUI", false), hud);
    EXPECT_TRUE(hud->ActiveSelf());
    EXPECT_EQ(hud->SiblingIndex(), 2);
    EXPECT_TRUE(shop->ActiveSelf());

    EXPECT_EQ(GameSystem::OpenUi(parent, "GameUI", true), hud);
    EXPECT_FALSE(shop->ActiveSelf());
    EXPECT_FALSE(end->ActiveSelf());
    EXPECT_TRUE(hud->ActiveSelf());
}

TEST_F(GameSystemUiTest, OpenUiWithoutAMatchTakesANodeFromThePool) {
    testcontent::ContentFolder folder;
    RegisterFrameTypes();
    // Authored inactive, so that the ActiveSelf check below proves the node is switched on while
    // it is being opened.
    folder.Write("Prefabs/UI/SetUI.prefab.json", R"({"name": "SetUI", "active": false})");
    engine::Node* parent = world.CreateNode("panels");
    engine::Node* hud = Tagged("hud", "Prefabs/UI/GameUI", parent);
    engine::Node* made = GameSystem::OpenUi(parent, "Prefabs/UI/SetUI", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Parent(), parent);
    EXPECT_TRUE(made->ActiveSelf());
    EXPECT_FALSE(hud->ActiveSelf());
    EXPECT_EQ(GameSystem::OpenUi(parent, "SetUI", false), made) << "found by its pool path next time";
}

TEST_F(GameSystemUiTest, ThePointerTestCountsOnlyButtonsNotIgnored) {
    world.GetService<engine::UISystem>().SetScreenSize({1080, 1920});
    engine::Node* canvasNode = world.CreateNode("Canvas");
    canvasNode->AddComponent<engine::Canvas>();
    auto addImage = [&](const std::string& name, engine::Vec2 position) {
        engine::Node* node = world.CreateNode(name, canvasNode);
        auto* rect = node->AddComponent<engine::RectTransform>();
        rect->SetSizeDelta({100, 100});
        rect->SetAnchoredPosition(position);
        node->AddComponent<engine::Image>();
        return node;
    };
    engine::Node* button = addImage("button", {0, 0});
    button->AddComponent<engine::Button>();
    addImage("picture", {300, 0});
    // The canvas middle is (540, 960) on this screen, so the anchored offset (300, 0) puts the
    // picture at (840, 960). Both images are 100 wide and cannot overlap, and (100, 100) lies on
    // neither.
    const engine::Vec2 onButton{540, 960}, onPicture{840, 960}, onNothing{100, 100};

    EXPECT_TRUE(GameSystem::IsClickUIBtn(onButton, nullptr));
    EXPECT_FALSE(GameSystem::IsClickUIBtn(onPicture, nullptr));
    EXPECT_FALSE(GameSystem::IsClickUIBtn(onNothing, nullptr));
    // The ignore list is compared with the node's tag; its name stays "button" throughout.
    button->SetTag("Guide");
    const std::vector<std::string> ignore{"Guide"};
    EXPECT_FALSE(GameSystem::IsClickUIBtn(onButton, &ignore));
    const std::vector<std::string> others{"Other"};
    EXPECT_TRUE(GameSystem::IsClickUIBtn(onButton, &others));

    // Without a point: where the mouse pointer last was.
    auto& input = world.GetService<engine::InputSystem>();
    input.PointerMove(0, onPicture);
    world.Step(frametest::Dt);
    EXPECT_FALSE(GameSystem::IsClickUIBtn());
    input.PointerMove(0, onButton);
    world.Step(frametest::Dt);
    EXPECT_TRUE(GameSystem::IsClickUIBtn());
    // This overload takes only the list and still uses the last pointer position, which is on the
    // ignored button.
    EXPECT_FALSE(GameSystem::IsClickUIBtn(&ignore));
}

TEST_F(GameSystemUiTest, WorldToUIPositionScalesTheViewportByTheCanvas) {
    engine::Camera::SetScreenSize(1080, 1920);
    auto* camera = world.CreateNode("camera")->AddComponent<engine::Camera>();
    auto* canvas = world.CreateNode("canvas")->AddComponent<engine::RectTransform>();
    canvas->SetSizeDelta({1080, 1920});
    // A point on the camera's axis falls at (0.5, 0.5) of the viewport, which times 1080 by 1920
    // gives (540, 960).
    engine::Vec2 middle = Utils::WorldToUIPosition(canvas, camera, {0, 0, 10});
    EXPECT_NEAR(middle.x, 540, 1e-2f);
    EXPECT_NEAR(middle.y, 960, 1e-2f);
    // Behind the camera: x and y mirrored.
    engine::Vec2 ahead = Utils::WorldToUIPosition(canvas, camera, {1, 1, 10});
    // The ratio of x to depth is 0.1 here as well as for (1, 1, 10), so a plain perspective divide
    // would put both points in the same place. Mirroring makes the coordinates negative, which
    // tells a point behind the camera from one ahead.
    engine::Vec2 behind = Utils::WorldToUIPosition(canvas, camera, {-1, -1, -10});
    EXPECT_GT(ahead.x, 540);
    EXPECT_LT(behind.x, 0) << "mirrored through the origin of the viewport";
}

TEST_F(GameSystemUiTest, ChangeParticleColorSetsOneStartColour) {
    auto* particles = world.CreateNode("fx")->AddComponent<engine::ParticleSystem>();
    GameSystem::ChangeParticleColor(particles, {1, 0.5f, 0, 1});
    EXPECT_EQ(particles->StartColor.G, 0.5f);
    // No expectation follows: the call without a particle system passes by returning.
    GameSystem::ChangeParticleColor(nullptr, {1, 1, 1, 1});
}

} // namespace
