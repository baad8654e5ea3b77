#include "engine/host/web/WebHost.h"

#include "engine/host/headless/EngineTypes.h"
#include "engine/host/web/BrowserPlatform.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/fx/FxTypes.h"
#include "engine/host/desktop/WindowInput.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/web/WebInput.h"
#include "engine/host/web/WebPage.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// Longer frames (a background tab coming back) count as this much game time.
constexpr double MaximumFrameSeconds = 0.1;

// The sound device opens at the second step, not in the first scene frame: making the
// browser's audio context takes some 20 ms, and a page may not play sound before a gesture
// anyway. Sources playing by then are heard from where game time has taken them.
class LateAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return device ? device->Name() : "opening"; }
    void Render(std::span<const AudioVoice> voices, float listenerVolume) override {
        if (!device) {
            if (++steps < 2) return;
            device = CreateOpenALBackend();
        }
        device->Render(voices, listenerVolume);
    }

private:
    std::unique_ptr<AudioBackend> device;
    int steps = 0;
};

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent*, void* host) {
    // At once: a hidden page may get no more frames to notice it in.
    static_cast<WebHost*>(host)->FollowPage();
    return EM_FALSE;
}

} // namespace

struct WebHost::Backend {
    GLFWwindow* Window = nullptr;
    Renderer Draw;
    std::unique_ptr<WindowInput> Layout; // the desktop host's screen layout and pointer rules
    std::unique_ptr<WebInput> Input;
    int Width = 0;
    int Height = 0;

    ~Backend() {
        Input.reset();
        Layout.reset();
        if (Window) glfwDestroyWindow(Window);
        glfwTerminate();
    }
};

WebOptions ParseWebOptions(const std::vector<std::string>& arguments) {
    WebOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (flag == "--scene" && hasValue) options.Scene = arguments[++i];
        else if (flag == "--language" && hasValue) options.Language = arguments[++i];
        else if (flag == "--content" && hasValue) options.Content = arguments[++i];
        else if (flag == "--seed" && hasValue) {
            const std::string& text = arguments[++i];
            char* end = nullptr;
            const unsigned long seed = std::strtoul(text.c_str(), &end, 10);
            if (end == text.c_str() || *end != '\0') Log::Warning("web: --seed wants a number, not \"" + text + "\"");
            else options.Seed = static_cast<std::uint32_t>(seed);
        } else if (flag == "--dt" && hasValue) {
            // A fixed step, as the other hosts' --dt: the same motion a frame however slowly the
            // browser draws (tests in software WebGL).
            const std::string& text = arguments[++i];
            char* end = nullptr;
            const float dt = std::strtof(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0' || !(dt > 0 && dt <= MaximumFrameSeconds)) {
                Log::Warning("web: --dt wants seconds above 0 and up to 0.1, not \"" + text + "\"");
            } else {
                options.Dt = dt;
            }
        } else {
            Log::Warning("web: unknown page argument \"" + flag + "\"");
        }
    }
    return options;
}

WebHost::WebHost(WebOptions o) : options(std::move(o)) {}

WebHost::~WebHost() {
    if (sinkId) Log::RemoveSink(sinkId);
}

WebHost* WebHost::Running() { return dynamic_cast<WebHost*>(Host::Running()); }

void WebHost::Event(std::string_view name, const Json& fields) {
    Json line = Json::object();
    line["frame"] = world ? world->GetClock().FrameCount : 0;
    line["time"] = world ? world->GetClock().GameTime : 0.0;
    line["event"] = name;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() != "frame" && it.key() != "time" && it.key() != "event") line[it.key()] = it.value();
    }
    web::PostEvent(line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void WebHost::Run() {
    SetRunning(true);
    // The page shows the console; stderr would reach it a second time, as warnings.
    Log::SetConsole(false);
    sinkId = Log::AddSink(
        [this](LogLevel level, std::string_view text) {
            web::Console(level, text);
            Event("log", Json{{"level", LogLevelName(level)}, {"text", std::string(text)}});
        },
        true);

    backend = std::make_unique<Backend>();
    if (!glfwInit()) {
        Stop("error", "this browser could not start the game's window");
    } else {
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_ALPHA_BITS, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        // No samples on the canvas: the renderer draws the 3D view into a multisampled target
        // of its own that it keeps between frames, and copies it into the canvas.
        glfwWindowHint(GLFW_SAMPLES, 0);
        const Vec2 css = web::CanvasCssSize();
        backend->Window = glfwCreateWindow(std::max(1, static_cast<int>(css.x)), std::max(1, static_cast<int>(css.y)),
                                           "School Run", nullptr, nullptr);
        if (!backend->Window) {
            Stop("error", "this browser has no WebGL 2, which the game needs");
        } else {
            glfwMakeContextCurrent(backend->Window);
        }
    }
    AudioSystem::SetBackendFactory([] { return std::make_unique<LateAudioBackend>(); });
    web::UnlockAudioOnGesture();
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    lastTime = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebHost::FrameThunk, this, 0, 1);
    __builtin_unreachable();
}

void WebHost::FrameThunk(void* host) { static_cast<WebHost*>(host)->Frame(); }

bool WebHost::Begin() {
    const std::string saves = Application::PersistentDataPath();
    Event("storage", Json{{"state", web::RestoreStorage(saves) ? "ready" : "failed"}, {"folder", saves}});
    web::UseBrowserPlatform();
    std::error_code ec;
    if (!fs::is_directory(options.Content, ec)) {
        Stop("error", "the game's content did not load (no " + options.Content + ")");
        return false;
    }
    std::uint32_t seed = options.Seed;
    if (seed == 0) seed = static_cast<std::uint32_t>(SecureRandom::UInt64() | 1u);
    // The content's display font is a subset of the simplified Chinese face.
    TrueTypeFont::SetPreferredFace("CJK SC");
    std::string error;
    const std::optional<std::string> booted = Boot({options.Content, {}, options.Language, seed, options.Scene}, error);
    if (!booted) {
        Stop("error", error);
        return false;
    }
    const std::string scene = *booted;
    world = std::make_unique<World>();
    backend->Layout = std::make_unique<WindowInput>(*world);
    Event("start", Json{{"scene", scene},
                        {"seed", seed},
                        {"language", SystemLanguageName(Application::SystemLanguage())}});
    Resize();
    if (!LoadScene(*world, scene)) {
        Stop("error", "the scene \"" + scene + "\" did not load");
        return false;
    }
    backend->Input = std::make_unique<WebInput>(*backend->Layout, world->GetService<InputSystem>());
    backend->Input->OnSoundKey([this] { SoundKey(); });
    Resize();
    SceneLoaded(*world);
    return true;
}

void WebHost::Resize() {
    const Vec2 css = web::CanvasCssSize();
    const double ratio = web::PixelRatio();
    const int width = std::max(1, static_cast<int>(std::lround(css.x * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(css.y * ratio)));
    if (width != backend->Width || height != backend->Height) {
        backend->Width = width;
        backend->Height = height;
        web::SetCanvasPixels(width, height);
        if (world) Event("resize", Json{{"width", width}, {"height", height}, {"pixelRatio", ratio}});
    }
    const Vec2 pixels{static_cast<float>(width), static_cast<float>(height)};
    if (backend->Layout) backend->Layout->Layout(pixels, {std::max(css.x, 1.0f), std::max(css.y, 1.0f)});
    // Taken every frame: the page may move the canvas without resizing it.
    if (backend->Input) backend->Input->SetCanvasOrigin(web::CanvasOrigin());
    // The unsafe edges in drawing-buffer pixels, for the UI to keep clear of.
    const SafeAreaInsets edges = web::CanvasSafeArea();
    const float scale = static_cast<float>(width) / std::max(css.x, 1.0f);
    const auto px = [scale](float v) { return std::round(v * scale); };
    const SafeAreaInsets insets{px(edges.Top), px(edges.Right), px(edges.Bottom), px(edges.Left)};
    if (!(insets == Application::SafeArea())) {
        Application::SetSafeArea(insets);
        if (world) Event("safeArea", Json{{"top", insets.Top}, {"right", insets.Right}, {"bottom", insets.Bottom}, {"left", insets.Left}});
    }
}

void WebHost::FollowPage() {
    const web::PageAway away = web::Away();
    const bool wait = away != web::PageAway::None;
    if (wait == paused || stopped) return;
    paused = wait;
    web::HoldAudio(paused);
    if (paused) {
        Event("pause", Json{{"why", away == web::PageAway::Hidden ? "hidden" : "turned"}});
    } else {
        // The time away is not game time.
        lastTime = emscripten_get_now();
        Event("resume");
    }
}

void WebHost::Frame() {
    if (stopped) return;
    if (!started) {
        // A cleared frame first, so the page shows the game's canvas while the scene loads
        // (in the next frame: the browser shows a frame only once the callback returns).
        if (drawn == 0) {
            Resize();
            glViewport(0, 0, backend->Width, backend->Height);
            glClearColor(0.55f, 0.75f, 0.95f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawn = 1;
            Event("frame", Json{{"first", true}, {"scene", false}, {"width", backend->Width}, {"height", backend->Height}});
            return;
        }
        started = true;
        // The shaders compile after the cleared frame is shown: it needs none of them. The
        // browser compiles them on threads of its own while the scene loads here; the
        // renderer asks how they went only after it.
        backend->Draw.StartPrograms();
        if (!Begin()) return;
        if (!backend->Draw.Initialise()) {
            Stop("error", "the game's graphics could not start in this browser");
            return;
        }
        Event("graphics", Json{{"renderer", "WebGL 2"}});
        lastTime = emscripten_get_now();
    }
    Resize();
    FollowPage();
    if (paused) return;
    const double now = emscripten_get_now();
    const double seconds = options.Dt > 0 ? options.Dt : std::clamp((now - lastTime) / 1000.0, 0.0, MaximumFrameSeconds);
    lastTime = now;
    world->Step(static_cast<float>(seconds));
    backend->Draw.Render(*world, backend->Width, backend->Height, backend->Layout->UiRect());
    if (++drawn == 2) Event("sceneFrame", Json{{"width", backend->Width}, {"height", backend->Height}});
    if (world->QuitRequested()) Stop("quit");
}

std::optional<Vec2> WebHost::PagePointOf(const std::string& path) const {
    if (!world || !backend->Layout) return std::nullopt;
    const std::string first = path.substr(0, path.find('/'));
    Node* node = world->FindNode(first);
    if (node && first.size() < path.size()) node = node->Find(path.substr(first.size() + 1));
    RectTransform* rect = node ? node->GetComponent<RectTransform>() : nullptr;
    if (!rect) return std::nullopt;
    // Corners are UI units from the UI rectangle's lower-left corner, one unit a pixel.
    const auto corners = rect->WorldCorners();
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const UiViewport ui = backend->Layout->UiRect();
    const Vec2 pixels{static_cast<float>(ui.X) + centre.x, static_cast<float>(backend->Height - ui.Y) - centre.y};
    const Vec2 css = web::CanvasCssSize();
    return pixels * (css.x / static_cast<float>(backend->Width));
}

std::optional<Vec3> WebHost::PositionOf(const std::string& path) const {
    if (!world) return std::nullopt;
    const std::string first = path.substr(0, path.find('/'));
    Node* node = world->FindNode(first);
    if (node && first.size() < path.size()) node = node->Find(path.substr(first.size() + 1));
    if (!node) return std::nullopt;
    return node->Position();
}

void WebHost::Stop(const std::string& reason, const std::string& message) {
    if (stopped) return;
    stopped = true;
    Json end{{"reason", reason}, {"frames", drawn}};
    if (!message.empty()) {
        end["message"] = message;
        Log::Error("web: " + message);
        web::ShowError(message);
    }
    if (world) world->SendApplicationQuit();
    FinishEnd(end);
    Event("end", end);
    // Browsers cannot close the tab: the last frame stays on the canvas.
    emscripten_cancel_main_loop();
}

} // namespace engine
