#pragma once
// The autopilot: plays the solver's plan through the swipe detector, the way a player's
// swipes arrive (queued input, delivered at the start of a frame). It watches the messages the
// level posts, swipes when the bus has entered the piece of the next turn, presses the main
// button after an end, and quits after the wanted number of wins. No shipped scene carries
// one: the program adds it to the loaded scene when started with --autopilot (app/main.cpp);
// it stays idle until engaged. Its plan goes to the running host's event log.

#include <memory>
#include <optional>
#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "frame/Message.h"
#include "tools/LevelSurvey.h"
#include "tools/Solver.h"

namespace tools {

class Autopilot : public engine::Component, public Frame::IMessage {
public:
    ENGINE_COMPONENT(Autopilot)
    static void RegisterType();

    static bool Engaged; // set by `schoolrun --autopilot`

    // Levels won before the run quits; 0 plays on for ever.
    int Wins = 2;
    // Seconds after an end before the main button is pressed (it wakes after 0.8).
    float ClickDelay = 1.0f;

    void message(const std::shared_ptr<Frame::s_message>& message) override;

    int WonLevels() const { return won; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Listen();
    void Replan(engine::Node& bus);
    void Swipe(const char* id);

    engine::Ref<engine::Node> surveyedBus;
    LevelSurvey survey;
    std::optional<Plan> plan;
    bool driving = false;
    bool firstSwipe = false;
    size_t nextSwipe = 0;
    size_t routeIndex = 0;
    int framesInPiece = 0;
    float clickIn = -1;
    bool quitAfterClick = false;
    int won = 0;
    bool registered = false;
};

// Registers the tools' component types (the autopilot).
void RegisterToolTypes();

} // namespace tools
