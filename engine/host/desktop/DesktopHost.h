#pragma once
// The desktop host: a GLFW window with a GLES 3.0 context, the renderer, OpenAL Soft sound,
// and mouse, touch and keyboard input. It takes the headless host's flags where they make
// sense, plus --screenshot FILE (the last frame as PNG) and --size WxH.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/host/headless/HostOptions.h"

namespace engine {

struct DesktopOptions {
    HostOptions Base;
    std::string Screenshot;
    std::string UiReport; // --ui-report: what the UI drew in the last frame, as JSON lines
    int Width = 540;  // the window, in screen coordinates (portrait)
    int Height = 960;
    bool FixedStep = false; // --dt given: step Base.Dt every frame instead of the real delta
    bool Fullscreen = false;
    bool DrawLastOnly = false; // --draw-last: step every frame, draw only the last
};

// The arguments after the program name (without --headless); none with `error` set.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& arguments, std::string& error);
std::string DesktopUsage();

// What the program wires into the host: its own registrations, and the sound switch.
struct DesktopHooks {
    // Runs before the first scene loads (component types, game services).
    std::function<void()> BeforeScene;
    // The M key: flips the save's sound switch and saves it.
    std::function<void()> ToggleSound;
    // Runs after the last frame, before the world goes.
    std::function<void(World&)> AfterRun;
};

class DesktopHost {
public:
    DesktopHost(DesktopOptions options, DesktopHooks hooks = {});
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Runs until the window closes, Esc, the scene quits or --frames; the exit code (0 ran,
    // 1 could not start: no display, no GLES 3.0, no scene; 2 bad input).
    int Run();

    World* GetWorld() const { return world.get(); }

    struct Window;

private:
    int Fail(int code, const std::string& message);

    DesktopOptions options;
    DesktopHooks hooks;
    std::unique_ptr<World> world;
    std::unique_ptr<Window> window;
};

// The whole program for `schoolrun [options]` with a window.
int RunDesktop(const std::vector<std::string>& arguments, const DesktopHooks& hooks = {});

} // namespace engine
