#pragma once
// The boot object: runs first, once per process. It loads the translation table and the
// save, makes sure the UI canvas has its three parent nodes and sets up the advertising
// SDK; when the scene starts it turns debug logging off, opens the HUD and starts the music.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "frame/FirstInstance.h"

namespace engine {
class Node;
class RectTransform;
} // namespace engine

class GameConfig;

class GameManager : public engine::Component, public Frame::FirstInstance<GameManager> {
public:
    ENGINE_COMPONENT(GameManager)
    static void RegisterType();

    // Boot runs before every other creation callback of the scene.
    int ExecutionOrder() const override { return -1000; }

    // The tunable values (scene setting); without one, the GameConfig on this node.
    engine::Ref<GameConfig> config;
    // Instance(): the first boot object created; none before (Frame::FirstInstance).

    engine::Ref<engine::Node> flyParent;
    engine::Ref<engine::RectTransform> canvas;
    engine::Ref<engine::Node> uiParents;
    engine::Ref<engine::Node> promptParent;

    // Finds or builds the canvas's children "flyParent", "uiParents" and "promptParent".
    void CommonParent();

protected:
    void Awake() override;
    void Start() override;
};
