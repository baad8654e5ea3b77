/*
 * Runs the game in a GLFW window with an OpenGL ES context, from the command line to the exit
 * code. RunDesktop parses the options and builds the host; Run opens the window, boots the scene
 * on a second thread while its own starts the renderer, joins the two and then loops over input,
 * step, draw and swap. Both threads write events through Event, which takes a lock. The window's
 * callbacks are set after the join, since they use the input object the boot thread makes. Guard
 * structs in Run join that thread and undo the logging set-up on early returns.
 */
#include "engine/host/desktop/DesktopHost.h"

#include "engine/host/headless/EngineTypes.h"
#include "engine/host/headless/HostFiles.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_EGL
#include <GLFW/glfw3native.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Model.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/fx/FxTypes.h"
#include "engine/host/desktop/WindowInput.h"
#include "engine/render/StatsTally.h"
#include "engine/host/headless/EventLog.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/InputScript.h"
#include "engine/input/InputTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiReport.h"
#include "engine/ui/UiTypes.h"

namespace fs = std::filesystem;

namespace engine {

namespace {


// Takes "540x960" as 540 and 960. Each side must be a whole number from 64 to 8192 with nothing
// before or after it, so "540x" and "540x960px" fail. The width may already be written when the
// height fails, so the results count only on true.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto whole = [](std::string_view t, int& out) {
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return !t.empty() && ec == std::errc() && end == t.data() + t.size() && out >= 64 && out <= 8192;
    };
    return whole(std::string_view(text).substr(0, x), width) && whole(std::string_view(text).substr(x + 1), height);
}

// Standard error is closed for a moment while the sound device opens (OpenSound), which may
// happen on the boot's thread while the window's thread reports its first frame.
std::mutex& StandardErrorLock() {
    static std::mutex lock;
    return lock;
}

// For bench/startup.sh: the wall-clock time of a presented frame.
void ReportFrame(const char* what) {
    std::lock_guard hold(StandardErrorLock());
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
}

// With no sound device the system's sound libraries print their own complaints on standard
// error as the device is tried; the backend's one log line says it all. Standard error is
// closed for the attempt and the engine's lines of that time are printed afterwards.
std::unique_ptr<AudioBackend> OpenSound(bool console) {
    std::lock_guard hold(StandardErrorLock());
    std::vector<std::pair<LogLevel, std::string>> lines;
    int sink = Log::AddSink([&](LogLevel level, std::string_view text) { lines.emplace_back(level, std::string(text)); });
    Log::SetConsole(false);
    // Text still buffered belongs to the real standard error, so it is flushed before the
    // descriptor is redirected; the second flush, after the attempt, sends what came up meanwhile
    // to /dev/null before the descriptor is restored.
    std::fflush(stderr);
    int saved = ::dup(2);
    int null = ::open("/dev/null", O_WRONLY);
    // Redirected only when the old descriptor could be saved, as it could not be restored
    // otherwise. If either call failed the device is still tried, just with its messages showing.
    if (saved >= 0 && null >= 0) ::dup2(null, 2);
    if (null >= 0) ::close(null);
    std::unique_ptr<AudioBackend> backend = CreateOpenALBackend();
    std::fflush(stderr);
    if (saved >= 0) {
        ::dup2(saved, 2);
        ::close(saved);
    }
    Log::SetConsole(console);
    Log::RemoveSink(sink);
    if (console) {
        for (const auto& [level, text] : lines) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    }
    return backend;
}


// Reads the models the scene's mesh renderers name into the resource cache, so that the
// first frame finds them loaded.
void ReadModels(World& world) {
    for (Node* root : world.Roots()) {
        for (MeshRenderer* m : root->GetComponentsInChildren<MeshRenderer>(false)) {
            if (!m->ModelPath.empty()) Resources::Load<Model>(m->ModelPath);
        }
    }
}

} // namespace

std::string DesktopUsage() {
    return "usage: schoolrun [options]            (a window; --headless for none)\n"
           "  --frames N       run N frames, then stop (default: until the window closes)\n"
           "  --screenshot F   write the last frame to F as PNG\n"
           "  --ui-report F    write what the UI draws in the last frame to F (JSON, one element a line)\n"
           "  --draw-last      draw only the last frame (a fast run to one screenshot)\n"
           "  --size WxH       the window size (default 540x960, portrait)\n"
           "  --fullscreen     start in full screen (F11 toggles it)\n"
           "  --dt S           step S seconds every frame instead of the real frame time\n"
           "  --stats [N]      print the renderer's counters per frame every N frames (default 60) and at exit\n"
           "  --no-merge       draw every mesh on its own, unmerged and unculled (to compare)\n"
           "  --full-frames    draw the whole picture and its shadows every frame, not only where they changed (to compare)\n"
           "  --scene PATH     the scene's resource path (default Scenes/Main, else Scenes/Demo)\n"
           "  --content DIR    the content folder\n"
           "  --data DIR       the folder for saves\n"
           "  --seed N         the seed of the engine's random numbers (default 1)\n"
           "  --language NAME  the system language the game sees (English, ChineseSimplified, ...)\n"
           "  --script FILE    timed input, as for the headless host\n"
           "  --events FILE    write events as JSON lines to FILE, or - for standard output\n"
           "  --quiet          no log lines on standard error\n"
           "keys: arrows or WASD swipe, M sound on/off, F11 full screen, Esc quits\n";
}

// Takes out the window host's own flags and hands the rest, unchanged and in order, to
// ParseHostOptions. On failure it returns nothing and leaves the message in `error`.
std::optional<DesktopOptions> ParseDesktopOptions(const std::vector<std::string>& arguments, std::string& error) {
    DesktopOptions d;
    std::vector<std::string> rest;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i], value;
        bool hasInline = false;
        // Splits "--size=540x960" into "--size" and "540x960". The split is for arguments that
        // start with two dashes, so a plain value with an equals sign in it stays whole.
        if (size_t eq = flag.find('='); flag.starts_with("--") && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            hasInline = true;
        }
        // Fetches the flag's value, inline or from the next argument, and steps `i` past the
        // latter so that the loop does not read it as a flag. A missing or empty value gives
        // false.
        auto take = [&]() {
            if (!hasInline) {
                if (i + 1 >= arguments.size()) return false;
                value = arguments[++i];
            }
            return !value.empty();
        };
        if (flag == "--screenshot") {
            if (!take()) {
                error = "--screenshot needs a value";
                return std::nullopt;
            }
            d.Screenshot = value;
        } else if (flag == "--ui-report") {
            if (!take()) {
                error = "--ui-report needs a value";
                return std::nullopt;
            }
            d.UiReport = value;
        } else if (flag == "--size") {
            if (!take() || !ParseSize(value, d.Width, d.Height)) {
                error = "--size: expected WIDTHxHEIGHT in pixels, such as 540x960";
                return std::nullopt;
            }
        } else if (flag == "--fullscreen") {
            d.Fullscreen = true;
        } else if (flag == "--no-merge") {
            d.MergeStatic = false;
        } else if (flag == "--full-frames") {
            d.RedrawChanges = false;
        } else if (flag == "--stats") {
            d.StatsEvery = 60;
            // An optional count: the next argument when it is a number.
            std::string count = hasInline ? value : (i + 1 < arguments.size() ? arguments[i + 1] : "");
            int every = 0;
            auto [end, fault] = std::from_chars(count.data(), count.data() + count.size(), every);
            // "--stats 30" takes 30 and "--stats --quiet" keeps 60, leaving the next argument to
            // the loop. A whole number below 1 is an error in either form, while text that is no
            // number is an error only inline, as in "--stats=abc".
            if (!count.empty() && fault == std::errc() && end == count.data() + count.size()) {
                if (every <= 0) {
                    error = "--stats: the count of frames must be 1 or more, not " + count;
                    return std::nullopt;
                }
                d.StatsEvery = every;
                if (!hasInline) ++i;
            } else if (hasInline) {
                error = "--stats: expected a count of frames, not \"" + count + "\"";
                return std::nullopt;
            }
        } else if (flag == "--draw-last") {
            d.DrawLastOnly = true;
        } else {
            // The --dt flag belongs to both sides: here it turns the fixed step on, and it is
            // still passed on for ParseHostOptions to read its value. A value given as a separate
            // argument arrives in this branch on the next turn and keeps its place.
            if (flag == "--dt") d.FixedStep = true;
            rest.push_back(arguments[i]);
        }
    }
    auto base = ParseHostOptions(rest, error);
    if (!base) return std::nullopt;
    d.Base = std::move(*base);
    return d;
}

namespace {

// One JSON object a line: what the UI drew in the frame, for tests that read the picture.
void WriteUiReport(const World& world, int height, const std::string& file) {
    // An earlier report of that name is replaced. dump() without an indent writes no line breaks
    // and escapes those in the text, which keeps each element on one line.
    std::ofstream out(file, std::ios::trunc);
    for (const DrawnElement& e : DescribeDrawnUi(world, height)) {
        Json line{{"path", e.Path},
                  {"kind", e.Kind},
                  {"text", e.Text},
                  {"color", {e.DrawColor.R, e.DrawColor.G, e.DrawColor.B, e.DrawColor.A}},
                  {"rect", {e.X, e.Y, e.Width, e.Height}},
                  {"screenSpace", e.ScreenSpace},
                  {"backdrop", e.Backdrop},
                  {"fits", e.Fits}};
        out << line.dump() << "\n";
    }
    if (!out) Log::Error("ui report: could not write " + file);
}

} // namespace

struct DesktopHost::Window {
    GLFWwindow* Handle = nullptr;
    Renderer Draw;
    std::unique_ptr<WindowInput> Input;
    bool Fullscreen = false;
    // Where to put the window back on leaving full screen; they are meaningful only while
    // Fullscreen is true.
    int SavedX = 0, SavedY = 0, SavedWidth = 0, SavedHeight = 0;
    std::function<void()> ToggleSound;

    ~Window() {
        Input.reset();
        if (Handle) glfwDestroyWindow(Handle);
        glfwTerminate();
    }

    void ToggleFullscreen() {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        if (!Fullscreen && monitor) {
            // Read before the switch, since afterwards GLFW would report the full-screen geometry.
            // The monitor's current mode is then asked for, so the desktop's resolution stays as
            // it is.
            glfwGetWindowPos(Handle, &SavedX, &SavedY);
            glfwGetWindowSize(Handle, &SavedWidth, &SavedHeight);
            const GLFWvidmode* mode = glfwGetVideoMode(monitor);
            glfwSetWindowMonitor(Handle, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
            Fullscreen = true;
        } else if (Fullscreen) {
            glfwSetWindowMonitor(Handle, nullptr, SavedX, SavedY, SavedWidth, SavedHeight, GLFW_DONT_CARE);
            Fullscreen = false;
        }
    }
};

struct DesktopHost::Output {
    std::mutex Lock; // the boot's thread writes events while the window opens
    EventLog Events;
    int Errors = 0;
    std::optional<std::uint64_t> DeliveringFrame; // input belongs to the frame it starts
};

DesktopHost::DesktopHost(DesktopOptions o) : options(std::move(o)), output(std::make_unique<Output>()) {}

DesktopHost::~DesktopHost() {
    world.reset();
    window.reset();
}

// Does nothing unless an event file is open, so callers need not ask. It takes Lock itself, and a
// std::mutex cannot be taken twice by one thread, so no caller may hold it; the boot thread has to
// let go of it before its start event.
void DesktopHost::Event(std::string_view name, const Json& fields) {
    std::lock_guard hold(output->Lock);
    if (!output->Events.IsOpen()) return;
    // The frame being delivered comes first, then the world's own count, and 0 while there is no
    // world. Scripted input for frame 5 is thus logged as frame 5 although the world has not taken
    // that step yet.
    const std::uint64_t frame = output->DeliveringFrame ? *output->DeliveringFrame : world ? world->GetClock().FrameCount : 0;
    const double time = world ? world->GetClock().GameTime : 0;
    output->Events.Write(frame, time, name, fields);
}

// Gives the code back, so that a caller can report and return in one statement. Run uses 1 for
// what could not be opened, read or started and 2 for a script that does not parse.
int DesktopHost::Fail(int code, const std::string& message) {
    std::fprintf(stderr, "schoolrun: %s\n", message.c_str());
    return code;
}

int DesktopHost::Run() {
    const HostOptions& o = options.Base;
    Log::SetConsole(!o.Quiet);
    std::string error;
    if (!o.Events.empty() && !output->Events.Open(o.Events, error)) return Fail(1, error);
    SetRunning(true);
    int sink = Log::AddSink(
        [this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) ++output->Errors;
            Event("log", Json{{"level", LogLevelName(level)}, {"text", std::string(text)}});
        },
        true);
    // Undoes the logging set-up on every return below. Locals are destroyed in reverse order, so
    // the boot thread's guard further down joins first and the sink is still there for what that
    // thread logs.
    struct Cleanup {
        DesktopHost& host;
        int sink;
        ~Cleanup() {
            Log::RemoveSink(sink);
            Log::SetConsole(true);
            host.SetRunning(false);
        }
    } cleanup{*this, sink};

    // The window first: without a display there is nothing else to do.
    window = std::make_unique<Window>();
    // GLFW's own words go into the one error line, not onto the console as they come.
    static std::string glfwError;
    // GLFW takes a plain function pointer, so the lambda cannot capture; the static string is
    // reachable without it and holds the latest message for the errors below.
    glfwSetErrorCallback([](int, const char* description) { glfwError = description ? description : ""; });
    if (!glfwInit()) {
        return Fail(1, "cannot open a window: no display could be opened (" + glfwError +
                           "); run with --headless, or under xvfb-run");
    }
    Application::SetRunInBackground(true);
    InputScript script;
    if (!o.Script.empty()) {
        std::string text;
        if (!ReadTextFile(o.Script, text)) return Fail(1, "cannot read the script \"" + o.Script + "\"");
        auto parsed = InputScript::Parse(text, o.Script, error);
        if (!parsed) return Fail(2, error);
        script = std::move(*parsed);
    }
    TrueTypeFont::SetPreferredFace("CJK SC");
    // The sound device opens beside the first frames, not in front of them.
    AudioSystem::SetBackendFactory([quiet = o.Quiet] {
        // `quiet` is copied into both lambdas, so neither refers to the options or the host when
        // the device is opened later.
        return std::make_unique<DeferredAudioBackend>([quiet] { return OpenSound(!quiet); });
    });

    // The game boots on a thread of its own while this one starts the renderer (neither
    // touches the other's objects until the join): the settings, the registration, the
    // scene, its first step (the level and the panels it opens) and the models it names. The
    // first step is laid out for the window as it was made (for the screen's size in full
    // screen); should the window come out another size, the next frame lays it out again.
    // A script with input for the first frame leaves that step to the loop, after the input.
    const bool stepAhead = (!o.Frames || *o.Frames > 0) && (script.Events.empty() || script.Events.front().Frame > 1);
    // Filled by the boot thread and read here only after the join, so it needs no lock. The fields
    // tell how far the boot came: no Scene means Boot failed with Error, Loaded without Stepped
    // means the first step is left to the loop.
    struct Prepared {
        std::optional<std::string> Scene;
        std::string Error;
        bool Loaded = false, Stepped = false;
    } prepared;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    // The EGL calls below need an EGL context, and GLFW would pick another kind on some platforms.
    // Hints count for windows created after them, so they all stand before glfwCreateWindow.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    // No samples on the window itself: Mesa's software EGL reports them but draws without, so
    // the renderer smooths edges in a multisampled target of its own (SceneTarget).
    window->Handle = glfwCreateWindow(options.Width, options.Height, "School Run", nullptr, nullptr);
    if (!window->Handle) return Fail(1, "cannot open a window with an OpenGL ES 3.0 context (" + glfwError + ")");
    glfwMakeContextCurrent(window->Handle);
    glfwSwapInterval(1);
    // A window that keeps its picture after a swap lets a frame that changes a little copy
    // only its changes in (Mesa's X11 EGL offers it); where it is refused, every frame is
    // copied in whole.
    EGLint swapBehaviour = EGL_BUFFER_DESTROYED;
    const EGLDisplay eglDisplay = glfwGetEGLDisplay();
    const EGLSurface eglSurface = glfwGetEGLSurface(window->Handle);
    // Setting the attribute is not taken as proof: the value is read back and must say preserved.
    // The chain stops at the first refusal, and the handles are tested first because there may be
    // no EGL display or surface to ask.
    const bool keepsPicture = eglDisplay != EGL_NO_DISPLAY && eglSurface != EGL_NO_SURFACE &&
                              eglSurfaceAttrib(eglDisplay, eglSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
                              eglQuerySurface(eglDisplay, eglSurface, EGL_SWAP_BEHAVIOR, &swapBehaviour) &&
                              swapBehaviour == EGL_BUFFER_PRESERVED;
    // The window shows the sky at once; the content loads behind it.
    glClearColor(0.19f, 0.30f, 0.47f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window->Handle);
    if (std::getenv("SCHOOLRUN_FIRST_FRAME")) ReportFrame("first-frame");
    int plannedWidth = 0, plannedHeight = 0, windowWidth = 0, windowHeight = 0;
    // Framebuffer sizes are in pixels and window sizes in screen coordinates, and the two differ
    // on some scaled displays, so both are kept. GLFW wants these calls on the main thread, so the
    // boot thread gets only the numbers.
    glfwGetFramebufferSize(window->Handle, &plannedWidth, &plannedHeight);
    glfwGetWindowSize(window->Handle, &windowWidth, &windowHeight);
    if (options.Fullscreen) {
        // The switch to full screen comes after the boot thread has started, so the size it will
        // bring is taken from the monitor's mode; without a monitor the window's size stands.
        if (GLFWmonitor* monitor = glfwGetPrimaryMonitor()) {
            if (const GLFWvidmode* mode = glfwGetVideoMode(monitor)) {
                plannedWidth = windowWidth = mode->width;
                plannedHeight = windowHeight = mode->height;
            }
        }
    }
    // From here to the join the boot thread makes and uses `world`, `window->Input` and
    // `prepared`, while this thread keeps to the GLFW window and the renderer. An early return
    // leaves `prepared` showing the stage that failed.
    std::thread boot([&] {
        prepared.Scene = Boot({o.Content, o.Data, o.Language, o.Seed, o.Scene}, prepared.Error);
        if (!prepared.Scene) return;
        {
            // Event may run on the main thread at this moment, through a log line, and reads
            // `world` under the same lock.
            std::lock_guard hold(output->Lock);
            world = std::make_unique<World>();
        }
        Event("start", Json{{"scene", *prepared.Scene}, {"seed", o.Seed}, {"host", "desktop"}});
        window->Input = std::make_unique<WindowInput>(*world);
        window->Input->Layout({static_cast<float>(std::max(plannedWidth, 1)), static_cast<float>(std::max(plannedHeight, 1))},
                              {static_cast<float>(std::max(windowWidth, 1)), static_cast<float>(std::max(windowHeight, 1))});
        if (!LoadFirstScene(*world, *prepared.Scene)) return;
        prepared.Loaded = true;
        if (stepAhead) {
            world->Step(o.Dt);
            prepared.Stepped = true;
        }
        // After the step, so that models named by what the first step created are read too.
        ReadModels(*world);
    });
    // A std::thread destroyed while joinable ends the program, so the return on a failed renderer
    // must join first. The guard is declared after `prepared` and `boot` and is therefore
    // destroyed before them, while the thread's references still hold.
    struct Join {
        std::thread& thread;
        ~Join() {
            if (thread.joinable()) thread.join();
        }
    } join{boot};

    if (!window->Draw.Initialise()) return Fail(1, "the renderer could not start");
    window->Draw.SetMergeStatic(options.MergeStatic);
    window->Draw.SetRedrawChanges(options.RedrawChanges);
    window->Draw.SetKeepShadows(options.RedrawChanges); // the reference draws its shadows whole too
    window->Draw.SetWindowKeepsPicture(keepsPicture);
    if (options.Fullscreen) window->ToggleFullscreen();

    boot.join();
    if (!prepared.Scene) return Fail(1, prepared.Error);
    const std::string scene = *prepared.Scene;
    if (!prepared.Loaded) return Fail(1, "the scene \"" + scene + "\" did not load");

    window->ToggleSound = [this] { SoundKey(); };
    // The callbacks are plain functions, so they find the Window through this pointer. They use
    // `window->Input`, which the boot thread makes, and so can be set only after the join.
    glfwSetWindowUserPointer(window->Handle, window.get());
    glfwSetKeyCallback(window->Handle, [](GLFWwindow* w, int key, int, int action, int) {
        Window* win = static_cast<Window*>(glfwGetWindowUserPointer(w));
        // Holding a key counts as one press: repeats are dropped, and the release still goes on to
        // Input.
        if (action == GLFW_REPEAT) return;
        bool down = action == GLFW_PRESS;
        if (key == GLFW_KEY_ESCAPE && down) glfwSetWindowShouldClose(w, GLFW_TRUE);
        else if (key == GLFW_KEY_F11 && down) win->ToggleFullscreen();
        else if (key == GLFW_KEY_M && down && win->ToggleSound) win->ToggleSound();
        win->Input->Key(key, down);
    });
    glfwSetMouseButtonCallback(window->Handle, [](GLFWwindow* w, int button, int action, int) {
        if (button != GLFW_MOUSE_BUTTON_LEFT) return;
        double x = 0, y = 0;
        glfwGetCursorPos(w, &x, &y);
        Window* win = static_cast<Window*>(glfwGetWindowUserPointer(w));
        win->Input->Button(action == GLFW_PRESS, win->Input->FromWindow({static_cast<float>(x), static_cast<float>(y)}));
    });
    glfwSetCursorPosCallback(window->Handle, [](GLFWwindow* w, double x, double y) {
        Window* win = static_cast<Window*>(glfwGetWindowUserPointer(w));
        win->Input->Move(win->Input->FromWindow({static_cast<float>(x), static_cast<float>(y)}));
    });

    auto layout = [&] {
        int fw = 0, fh = 0, ww = 0, wh = 0;
        glfwGetFramebufferSize(window->Handle, &fw, &fh);
        glfwGetWindowSize(window->Handle, &ww, &wh);
        // At least 1 is passed on, since a minimised window can report a size of 0.
        window->Input->Layout({static_cast<float>(std::max(fw, 1)), static_cast<float>(std::max(fh, 1))},
                              {static_cast<float>(std::max(ww, 1)), static_cast<float>(std::max(wh, 1))});
        return std::pair{fw, fh};
    };
    layout();

    std::uint64_t frame = 0;
    const bool reportFrames = std::getenv("SCHOOLRUN_FIRST_FRAME") != nullptr;
    bool townShown = false;
    size_t next = 0;
    StatsTally stretch, whole; // --stats: the frames since the last line, and the whole run
    std::string reason = "quit";
    double last = glfwGetTime();
    while (true) {
        if (o.Frames && frame >= *o.Frames) {
            reason = "frames";
            break;
        }
        ++frame;
        glfwPollEvents();
        // Closing the window or pressing Escape ends the run before this frame's step, with no
        // last screenshot or UI report. Quitting through the world instead finishes its frame, and
        // both are written if asked for.
        if (glfwWindowShouldClose(window->Handle)) {
            reason = "closed";
            break;
        }
        output->DeliveringFrame = frame;
        // `next` only moves forward and stops at the first event of another frame, so the script
        // must be in ascending order of frames. With events at frames 1, 1 and 4, frame 1 takes
        // two and the third waits until `frame` is 4.
        for (; next < script.Events.size() && script.Events[next].Frame == frame; ++next) {
            Event("input", script.Events[next].Fields());
            const ScriptEvent& e = script.Events[next];
            // The host's own keys answer a script as they answer the keyboard.
            bool hostKey = e.What == ScriptEvent::Kind::Key && (e.Text == "M" || e.Text == "Escape");
            if (e.What == ScriptEvent::Kind::Quit || (hostKey && e.Text == "Escape")) world->Quit();
            else if (hostKey && window->ToggleSound) window->ToggleSound();
            if (!hostKey && e.What != ScriptEvent::Kind::Quit) window->Input->Script(e);
        }
        output->DeliveringFrame.reset();
        auto [fw, fh] = layout();
        double now = glfwGetTime();
        float dt = options.FixedStep ? o.Dt : static_cast<float>(now - last);
        // No real frame came before the first, so the time since `last` says nothing; the nominal
        // step stands in for it.
        if (frame == 1 && !options.FixedStep) dt = o.Dt;
        last = now;
        // The boot's thread took the first step already.
        if (frame > 1 || !prepared.Stepped) world->Step(dt);
        // Worked out after the step, so that a quit asked for by the game during it still gets its
        // last picture and reports.
        bool lastFrame = (o.Frames && frame >= *o.Frames) || world->QuitRequested();
        if (!options.DrawLastOnly || lastFrame) {
            window->Draw.Render(*world, fw, fh, window->Input->UiRect());
            if (options.StatsEvery > 0) {
                stretch.Add(window->Draw.Stats());
                whole.Add(window->Draw.Stats());
                if (stretch.Frames() >= options.StatsEvery) {
                    // The first frame of the range is counted back from the last: at frame 120
                    // with 60 frames tallied it is 120 + 1 - 60 = 61.
                    std::fprintf(stderr, "render stats frames %llu-%llu: %s\n",
                                 static_cast<unsigned long long>(frame + 1 - static_cast<std::uint64_t>(stretch.Frames())),
                                 static_cast<unsigned long long>(frame), stretch.Line().c_str());
                    stretch.Clear();
                }
            }
        }
        // Read before the swap, because the back buffer's content is undefined afterwards on a
        // window that does not keep its picture.
        if (lastFrame && !options.Screenshot.empty()) WritePng(window->Draw.ReadPixels(fw, fh), options.Screenshot);
        if (lastFrame && !options.UiReport.empty()) WriteUiReport(*world, fh, options.UiReport);
        glfwSwapBuffers(window->Handle);
        if (reportFrames && frame == 1) ReportFrame("first-scene-frame");
        // The first frame that shows the town: the scene's meshes and its canvases drawn.
        if (reportFrames && !townShown && window->Draw.Stats().Meshes > 0 && window->Draw.Stats().Glyphs > 0) {
            townShown = true;
            ReportFrame("first-town-frame");
        }
        if (world->QuitRequested()) break;
    }
    // Frames short of a full stretch get no line of their own: 100 frames at one line every 60
    // print frames 1-60 and then this summary of all 100.
    if (options.StatsEvery > 0) {
        std::fprintf(stderr, "render stats summary: %d frames: %s\n", whole.Frames(), whole.Line().c_str());
    }
    // The quit callbacks run before the error count is read, so errors they log are in the end
    // event.
    world->SendApplicationQuit();
    Json end{{"frames", frame}, {"reason", reason}};
    FinishEnd(end);
    end["errors"] = output->Errors;
    Event("end", end);
    // Input was built on the world, so it goes first. The event file closes last, which lets log
    // lines from the world's teardown still be written.
    window->Input.reset();
    world.reset();
    output->Events.Close();
    return 0;
}

// Returns 2 for arguments that do not parse and 0 after the help text. `wire` may be empty;
// otherwise it gets the host before Run, while no window or world exists yet.
int RunDesktop(const std::vector<std::string>& arguments, const std::function<void(Host&)>& wire) {
    std::string error;
    auto options = ParseDesktopOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "schoolrun: %s\n", error.c_str());
        return 2;
    }
    if (options->Base.Help) {
        std::fputs(DesktopUsage().c_str(), stdout);
        std::fputs("\n", stdout);
        std::fputs(HostUsage().c_str(), stdout);
        return 0;
    }
    DesktopHost host(std::move(*options));
    if (wire) wire(host);
    return host.Run();
}

} // namespace engine
