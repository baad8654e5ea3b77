// The schoolrun program: picks a host and hands it the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "app/ScriptInput.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostOptions.h"
#ifdef SCHOOLRUN_DESKTOP
#include "engine/host/desktop/DesktopHost.h"
#endif
#include "data/GameData.h"

namespace {

int RunGameHeadless(const std::vector<std::string>& arguments) {
    std::string error;
    auto options = engine::ParseHostOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "schoolrun: %s\n", error.c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(engine::HostUsage().c_str(), stdout);
        return 0;
    }
    RegisterSchoolRunTypes();
    InstallScriptInput();
    engine::HeadlessHost host(std::move(*options));
    WireGameEvents(host);
    const int code = host.Run();
    UnwireGameEvents();
    return code;
}

#ifdef SCHOOLRUN_DESKTOP
engine::DesktopHooks DesktopWiring() {
    engine::DesktopHooks hooks;
    // The save is read before the scene, so that M flips the stored switch even in a scene
    // whose boot does not read it (the game's boot reads the same document again).
    hooks.BeforeScene = [] { Frame::GameData::Instance().ReadJson(); };
    // M: the save's sound switch, saved at once.
    hooks.ToggleSound = [] {
        Frame::GameData& data = Frame::GameData::Instance();
        data.JsonData().PlayerData.sound = !data.JsonData().PlayerData.sound;
        data.SaveJson();
    };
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
        RegisterSchoolRunTypes();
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
    return RunGameHeadless(arguments);
}
