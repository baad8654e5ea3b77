/*
 * Boots the game: it loads the saved data, prepares the canvas nodes that hold the interface and
 * opens the first panel. Awake does the groundwork and keeps the object's whole tree alive across
 * scenes. Start relies on it, because the UI manager asks for its parent node through the callback
 * installed in Awake.
 */
#include "game/GameManager.h"

#include <string>

#include "data/GameData.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/AdSdk.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "frame/SoundManager.h"
#include "frame/StaticState.h"
#include "frame/UIManager.h"
#include "game/Constant.h"
#include "game/GameConfig.h"
#include "frame/CoinFly3D.h"

namespace {
// Looks at immediate children only and returns the first match, so a node of the same name deeper
// in the canvas is not taken by mistake.
engine::Node* DirectChild(engine::Node& parent, const std::string& name) {
    for (int i = 0; i < parent.ChildCount(); ++i) {
        if (parent.Child(i)->Name() == name) return parent.Child(i);
    }
    return nullptr;
}
} // namespace

void GameManager::RegisterType() { engine::ComponentRegistry::Register<GameManager>("GameManager").Field("config", &GameManager::config); }

void GameManager::Awake() {
    if (!Claim(this)) return;
    // A configuration set in the scene wins; the one on this node is only the fallback.
    if (!config) config = GetNode().GetComponent<GameConfig>();
    // Only a root is kept across scenes; the boot object takes its whole tree along.
    engine::Node* root = &GetNode();
    while (root->Parent()) root = root->Parent();
    root->SetKeepAcrossScenes(true);

    Frame::GameData::Instance().LoadCofig();
    Frame::GameData::Instance().ReadJson();
    CommonParent();
    // Looks the boot object up on each call instead of capturing it, and yields null when it or
    // the parent node is gone.
    Frame::UIManager::Instance().UiParentSource = [] {
        GameManager* boot = Instance();
        return boot ? boot->uiParents.Get() : nullptr;
    };
    engine::AdSdk::Setup();
}

void GameManager::CommonParent() {
    engine::Node* canvasNode = GetWorld().FindNode(Constant::Name_Canvas);
    if (!canvasNode) {
        engine::Log::Error("GameManager: no node \"" + Constant::Name_Canvas + "\" in the scene");
        return;
    }
    canvas = canvasNode->GetComponent<engine::RectTransform>();
    if (!canvas) canvas = canvasNode->AddComponent<engine::RectTransform>();

    bool flyMade = false;
    // Nodes already under the canvas are reused with their own layout; only missing ones are
    // created.
    for (engine::Ref<engine::Node>* member : {&flyParent, &uiParents, &promptParent}) {
        const std::string name = member == &flyParent ? "flyParent" : member == &uiParents ? "uiParents" : "promptParent";
        if (engine::Node* found = DirectChild(*canvasNode, name)) {
            *member = found;
            continue;
        }
        engine::Node* made = GetWorld().CreateNode(name, canvasNode);
        auto* rect = made->AddComponent<engine::RectTransform>();
        // Anchors from (0, 0) to (1, 1) with zero offsets stretch the node over the whole canvas.
        rect->SetOffsetMax({0, 0});
        rect->SetOffsetMin({0, 0});
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        made->SetLocalPosition({0, 0, 0});
        made->SetLocalEulerAngles({0, 0, 0});
        made->SetLocalScale({1, 1, 1});
        *member = made;
        flyMade = flyMade || member == &flyParent;
    }
    // A fly parent authored with the scene brings its own coin effect, if any.
    if (flyMade) flyParent->AddComponent<Frame::CoinFly3D>();
}

void GameManager::Start() {
    engine::Log::SetEnabled(false);
    engine::Application::SetRunInBackground(true);
    Frame::UIManager::Instance().OpenUI(Constant::GameUI);
    if (Frame::SoundManager* sound = Frame::SoundManager::Instance()) sound->PlayOnce(Constant::sound.Sound_Bg, 1, true, nullptr, false);
}
