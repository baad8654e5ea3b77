#pragma once
// The game's HUD panel: the main screen (start and end, with one of three result panels) and
// the play screen, a level caption, the boarded count with its bar, the swipe hint, the main
// button (next level, once a level has ended) and the restart button. Everything it shows
// follows the messages the level posts.

#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Message.h"
#include "frame/UIBase.h"

class GameUI : public Frame::UIBase, public Frame::IMessage {
public:
    ENGINE_COMPONENT(GameUI)
    static void RegisterType();

    engine::Ref<engine::Node> Main;
    engine::Ref<engine::Node> Game;
    engine::Ref<engine::Button> PressBtn;
    engine::Ref<engine::Text> Level;
    engine::Ref<engine::Text> PersonNum;
    engine::Ref<engine::Node> Hand;
    engine::Ref<engine::Button> RefreshBtn;
    engine::Ref<engine::Image> process;
    engine::Ref<engine::Node> TimeOutFail;
    engine::Ref<engine::Node> LevelComplete;
    engine::Ref<engine::Node> LoseStudetFail;
    float pickstudentNum = 0;
    float StudentNum = 0;
    // The next "LevelLoaded" follows a restart and skips the start screen.
    bool isRefresh = false;

    // Main button: the next level, once the level has ended.
    void GameClick();
    // Restart button: the current level again, straight to the play screen.
    void ReStart();
    void message(const std::shared_ptr<Frame::s_message>& message) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowCount();
    // The main button wakes 0.8 s after an end, unless a level load comes first.
    void EnablePressLater();

    bool registered = false;
};
