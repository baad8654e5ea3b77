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
#include "engine/host/headless/Host.h"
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
    int StatsEvery = 0;        // --stats [N]: the renderer's counters every N frames and at exit
    bool MergeStatic = true;   // --no-merge: every mesh drawn on its own (for comparisons)
    bool RedrawChanges = true; // --full-frames: the whole picture drawn every frame (for comparisons)
    bool DrawLastOnly = false; // --draw-last: step every frame, draw only the last
};

// The arguments after the program name (without --headless); none with `error` set.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& arguments, std::string& error);
std::string DesktopUsage();

class DesktopHost : public Host {
public:
    explicit DesktopHost(DesktopOptions options);
    ~DesktopHost() override;

    // Runs until the window closes, Esc, the scene quits or --frames; the exit code (0 ran,
    // 1 could not start: no display, no GLES 3.0, no scene; 2 bad input).
    int Run();

    // An event line now, to --events when given.
    void Event(std::string_view name, const Json& fields = Json::object()) override;

    World* GetWorld() const { return world.get(); }

    struct Window;

private:
    int Fail(int code, const std::string& message);

    DesktopOptions options;
    std::unique_ptr<World> world;
    std::unique_ptr<Window> window;
    struct Output;
    std::unique_ptr<Output> output;
};

// The whole program for `schoolrun [options]` with a window: parses the arguments, prints usage
// or one message on a bad flag, lets `wire` add the program's hooks, and runs.
int RunDesktop(const std::vector<std::string>& arguments, const std::function<void(Host&)>& wire = {});

} // namespace engine
