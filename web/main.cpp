// The schoolrun program for the browser: the game's types, the game's state changes reported
// to the page, and the loop handed to the web host (which registers the engine's own types).

#include <string>
#include <vector>

#include "engine/host/web/WebHost.h"

#ifdef SCHOOLRUN_WITH_GAME
#include "app/GameWiring.h"
#include "game/GameObservers.h"
#if __has_include("ui/GameUI.h")
#include "ui/GameUI.h"
#define SCHOOLRUN_WITH_GAME_UI
#endif
#endif
#ifdef SCHOOLRUN_WITH_TOOLS
#include "tools/Autopilot.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_PHYSICS
#include "engine/physics/PhysicsTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ANIM
#include "engine/anim/AnimationTypes.h"
#endif

namespace {

void RegisterGameTypes(engine::WebHost& host) {
    host.BeforeScene([] {
#ifdef SCHOOLRUN_WITH_GAME
        RegisterSchoolRunTypes();
#ifdef SCHOOLRUN_WITH_GAME_UI
        GameUI::RegisterType();
#endif
#ifdef SCHOOLRUN_WITH_TOOLS
        // The main scene carries the autopilot; it stays idle unless a tool engages it.
        tools::RegisterToolTypes();
#endif
#else
#ifdef SCHOOLRUN_WITH_ENGINE_PHYSICS
        engine::RegisterPhysicsTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ANIM
        engine::RegisterAnimationTypes();
#endif
#endif
    });
#ifdef SCHOOLRUN_WITH_GAME
    engine::WebHost* target = &host;
    GameObservers::StateChanged = [target](GameState from, GameState to) {
        target->Event("state", engine::Json{{"state", ToString(to)}, {"from", ToString(from)}});
    };
    GameObservers::LevelLoading = [target](const std::string& path) { target->Event("level", engine::Json{{"path", path}}); };
#endif
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Static: the browser keeps calling the host after main has returned to it.
    static engine::WebHost host(engine::ParseWebOptions(arguments));
    RegisterGameTypes(host);
    host.Run();
}
