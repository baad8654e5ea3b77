/*
 * Runs the registration functions of the engine, the framework, the data, the presentation, the
 * game, the HUD and the tools in turn, engine first.
 */
#include "app/Registration.h"

#include "data/DataTypes.h"
#include "engine/host/headless/EngineTypes.h"
#include "frame/FrameTypes.h"
#include "game/GameTypes.h"
#include "tools/Autopilot.h"
#include "ui/GameUI.h"
#include "ui/PresentationTypes.h"

void RegisterSchoolRunTypes() {
    engine::RegisterEngineTypes();
    Frame::RegisterFrameTypes();
    Frame::RegisterDataTypes();
    Frame::RegisterPresentationTypes();
    RegisterGameTypes();
    GameUI::RegisterType();
    tools::RegisterToolTypes();
}
