// The schoolrun program: registers the component types of every room, picks a host and hands
// it the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostOptions.h"
#ifdef SCHOOLRUN_DESKTOP
#include "engine/host/desktop/DesktopHost.h"
#endif
#ifdef SCHOOLRUN_WITH_SCHOOLRUN_DATA
#include "data/GameData.h"
#endif

#ifdef SCHOOLRUN_WITH_ENGINE_PHYSICS
#include "engine/physics/PhysicsTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ANIM
#include "engine/anim/AnimationTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_INPUT
#include "engine/input/InputTypes.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_RENDER_MODEL
#include "engine/render/MeshRenderer.h"
#endif

namespace {

void RegisterTypes() {
#ifdef SCHOOLRUN_WITH_ENGINE_PHYSICS
    engine::RegisterPhysicsTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_ANIM
    engine::RegisterAnimationTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_INPUT
    engine::RegisterInputTypes();
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_RENDER_MODEL
    engine::RegisterRenderTypes();
#endif
}

#ifdef SCHOOLRUN_DESKTOP
engine::DesktopHooks DesktopWiring() {
    engine::DesktopHooks hooks;
#ifdef SCHOOLRUN_WITH_SCHOOLRUN_DATA
    // The save is read before the scene, so that M flips the stored switch even in a scene
    // whose boot does not read it (the game's boot reads the same document again).
    hooks.BeforeScene = [] { Frame::GameData::Instance().ReadJson(); };
    // M: the save's sound switch, saved at once.
    hooks.ToggleSound = [] {
        Frame::GameData& data = Frame::GameData::Instance();
        data.JsonData().PlayerData.sound = !data.JsonData().PlayerData.sound;
        data.SaveJson();
    };
#endif
    return hooks;
}
#endif

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool headless = false;
    for (const std::string& a : arguments) headless = headless || a == "--headless";
    if (!headless) {
#ifdef SCHOOLRUN_DESKTOP
        RegisterTypes();
        return engine::RunDesktop(arguments, DesktopWiring());
#else
        bool help = false;
        for (const std::string& a : arguments) help = help || a == "--help" || a == "-h";
        if (!help) {
            std::fputs("schoolrun: this build has no window host; run with --headless (see --help)\n", stderr);
            return 2;
        }
#endif
    }
    RegisterTypes();
    return engine::RunHeadless(arguments);
}
