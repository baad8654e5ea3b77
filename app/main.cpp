// The schoolrun program: picks a host and hands it the command line.
//   schoolrun --headless [host flags]      run the game without a window (docs/headless.md)
//   schoolrun --headless --autopilot ...   the same, with the autopilot playing the levels
//   schoolrun --validate [--content DIR]   check every shipped level; exit 0 when all pass

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/UIText.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/FxTypes.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostOptions.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "game/GameTypes.h"
#include "tools/Autopilot.h"
#include "tools/Validator.h"
#include "ui/GameUI.h"

namespace {

void RegisterEverything() {
    engine::RegisterPhysicsTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterFxTypes();
    engine::RegisterCameraTypes();
    engine::RegisterInputTypes();
    engine::RegisterRenderTypes();
    engine::RegisterAssetLoaders();
    Frame::RegisterFrameTypes();
    Frame::RegisterDataTypes();
    RegisterGameTypes();
    GameUI::RegisterType();
    tools::RegisterToolTypes();
}

std::string ContentFolder(const std::vector<std::string>& arguments, const char* program) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--content") return arguments[i + 1];
    }
    for (const std::string& a : arguments) {
        if (a.rfind("--content=", 0) == 0) return a.substr(10);
    }
    std::error_code ec;
    std::filesystem::path beside = std::filesystem::absolute(program, ec).parent_path() / "content";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
    return SCHOOLRUN_CONTENT_DIR;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    bool headless = false, help = false, validate = false, autopilot = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        headless = headless || a == "--headless";
        help = help || a == "--help" || a == "-h";
        if (a == "--validate") validate = true;
        else if (a == "--autopilot") autopilot = true;
        else arguments.push_back(a);
    }
    RegisterEverything();
    if (validate) return tools::RunValidator(ContentFolder(arguments, argv[0]));
    if (!headless && !help) {
        std::fputs("schoolrun: this build has no window host yet; run with --headless (see --help)\n", stderr);
        return 2;
    }
    if (help) std::fputs("  --autopilot     play the levels with the solver's plan (with --headless)\n"
                         "  --validate      check every shipped level and exit (0: all pass)\n", stdout);
    tools::Autopilot::Engaged = autopilot;
    return engine::RunHeadless(arguments);
}
