/*
 * Switches the HUD's screens, count and bar by the type of each message the center delivers; Awake
 * joins the center and OnDestroy leaves it. The two buttons only ask GameControl for a level load,
 * and the screens change when LevelLoaded arrives. `isRefresh` carries the choice between them: a
 * restart sets it, LevelLoaded reads it, and it stays set until one of the three endings clears
 * it.
 */
#include "ui/GameUI.h"

#include <cmath>
#include <string>

#include "data/GameData.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "frame/MessageCenter.h"
#include "frame/Task.h"
#include "frame/Utils.h"
#include "game/Constant.h"
#include "game/GameControl.h"

namespace {

void Show(const engine::Ref<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) n->SetActive(on);
}

// Whole counts print without a decimal point (0, 3); others in their shortest form.
std::string CountText(float value) {
    // The bound keeps the cast well inside the range of long long.
    if (std::floor(value) == value && std::abs(value) < 1e9f) return std::to_string(static_cast<long long>(value));
    // to_string writes six decimals, so 2.5 arrives as 2.500000 and loses five zeros.
    std::string text = std::to_string(value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

} // namespace

void GameUI::RegisterType() {
    // `animator` and `canvasGroup` are inherited, so a plain &GameUI::animator has the base
    // class's member pointer type; the casts turn both into members of GameUI like the other
    // fields.
    engine::ComponentRegistry::Register<GameUI>("GameUI")
        .Field("animator", static_cast<engine::Ref<engine::Animator> GameUI::*>(&GameUI::animator))
        .Field("canvasGroup", static_cast<engine::Ref<engine::CanvasGroup> GameUI::*>(&GameUI::canvasGroup))
        .Field("Main", &GameUI::Main)
        .Field("Game", &GameUI::Game)
        .Field("PressBtn", &GameUI::PressBtn)
        .Field("Level", &GameUI::Level)
        .Field("PersonNum", &GameUI::PersonNum)
        .Field("Hand", &GameUI::Hand)
        .Field("RefreshBtn", &GameUI::RefreshBtn)
        .Field("process", &GameUI::process)
        .Field("TimeOutFail", &GameUI::TimeOutFail)
        .Field("LevelComplete", &GameUI::LevelComplete)
        .Field("LoseStudetFail", &GameUI::LoseStudetFail)
        .Field("pickstudentNum", &GameUI::pickstudentNum)
        .Field("StudentNum", &GameUI::StudentNum)
        .Field("isRefresh", &GameUI::isRefresh)
        .Method("GameClick", &GameUI::GameClick)
        .Method("ReStart", &GameUI::ReStart);
}

void GameUI::Awake() {
    // Registered at creation rather than at start: the panel opens during the boot's start, in
    // the same frame as the first level load, and must not miss its "LevelLoaded".
    if (Frame::MessageCenter* center = Frame::MessageCenter::Instance()) {
        center->add_handle(this);
        // OnDestroy takes the handler off the center only when this is set.
        registered = true;
    }
}

void GameUI::Start() {
    if (engine::Button* press = PressBtn.Get()) press->OnClick.AddListener([this](const std::string&) { GameClick(); });
    if (engine::Button* refresh = RefreshBtn.Get())
        refresh->OnClick.AddListener([this](const std::string&) { ReStart(); });
    Show(Main, true);
    Show(Game, false);
    Show(Hand, false);
}

void GameUI::OnDestroy() {
    if (!registered) return;
    // Only a center that still exists: asking Instance here could make a new one.
    if (engine::World* world = engine::World::CurrentOrNull()) {
        if (auto* center = world->FindComponent<Frame::MessageCenter>()) center->remove_handle(this);
    }
}

void GameUI::GameClick() {
    GameControl* control = GameControl::Instance();
    // A press in any state but End loads nothing, so the main button cannot cut a running level
    // short.
    if (control && control->gameState() == GameState::End) control->LoadLevel();
}

void GameUI::ReStart() {
    // Set before the load is asked for, so the flag is in place even if LevelLoaded is delivered
    // from inside the call.
    isRefresh = true;
    if (GameControl* control = GameControl::Instance()) control->LoadLevel();
}

void GameUI::ShowCount() {
    if (engine::Text* count = PersonNum.Get()) count->SetText(CountText(pickstudentNum) + "/" + CountText(StudentNum));
}

void GameUI::EnablePressLater() {
    Frame::Task task(Frame::Utils::Delay(0.8f), Constant::tweenID.TweenID_Game, true);
    // The callback copies this Ref instead of capturing the panel, and checks it again when the
    // delay is over.
    engine::Ref<engine::Button> press = PressBtn;
    task.Finished() += [press](bool) {
        if (engine::Button* button = press.Get()) button->Interactable = true;
    };
}

void GameUI::message(const std::shared_ptr<Frame::s_message>& message) {
    if (!message) return;
    const std::string& type = message->m_type;
    if (type == Constant::Message_LevelLoaded) {
        Show(Game, isRefresh);
        Show(Main, !isRefresh);
        pickstudentNum = 0;
        GameControl* control = GameControl::Instance();
        // The students present at load become the level's total; without a control it is 0.
        const size_t waiting = control ? control->students.size() : 0;
        if (engine::Text* caption = Level.Get())
            caption->SetText("Level " + std::to_string(Frame::GameData::Instance().JsonData().PlayerData.level));
        // Written out here rather than through ShowCount, because StudentNum still holds the
        // previous level's total until the end of this branch.
        if (engine::Text* count = PersonNum.Get()) count->SetText(CountText(pickstudentNum) + "/" + std::to_string(waiting));
        if (engine::Image* bar = process.Get()) bar->SetFillAmount(0);
        // Takes down whichever result the last level left up. The endings show their own panel and
        // hide no other, so this is where the three are cleared.
        Show(TimeOutFail, false);
        Show(LevelComplete, false);
        Show(LoseStudetFail, false);
        Show(Hand, false);
        StudentNum = static_cast<float>(waiting);
    } else if (type == Constant::Message_StartGame) {
        // The main screen stays up until Run; this step adds the hint and puts the button to
        // sleep, to be woken by EnablePressLater after an ending.
        Show(Hand, true);
        if (engine::Button* press = PressBtn.Get()) press->Interactable = false;
    } else if (type == Constant::Message_Run) {
        Show(Hand, false);
        Show(Game, true);
        Show(Main, false);
    } else if (type == Constant::Message_RefrshPeople) {
        pickstudentNum += 1;
        ShowCount();
        // The third of twelve students fills the bar to 3 / 12 = 0.25. The total is the one stored
        // by LevelLoaded.
        if (engine::Image* bar = process.Get()) bar->SetFillAmount(pickstudentNum / StudentNum);
    } else if (type == Constant::Message_TimeOut) {
        // The next load then opens on the main screen, even if this level was itself a restart;
        // the other two endings do the same.
        isRefresh = false;
        Show(Game, false);
        Show(Main, true);
        Show(TimeOutFail, true);
        EnablePressLater();
    } else if (type == Constant::Message_LoseStudent) {
        isRefresh = false;
        Show(LoseStudetFail, true);
        Show(Game, false);
        Show(Main, true);
        EnablePressLater();
    } else if (type == Constant::Message_LevelComplete) {
        isRefresh = false;
        Show(LevelComplete, true);
        Show(Game, false);
        Show(Main, true);
        EnablePressLater();
    }
}
