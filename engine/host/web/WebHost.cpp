#include "engine/host/web/WebHost.h"

#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/host/web/WebInput.h"
#include "engine/host/web/WebPage.h"
#include "engine/input/InputSystem.h"
#ifdef SCHOOLRUN_WITH_ENGINE_UI
#include "engine/ui/UISystem.h"
#endif
#ifdef SCHOOLRUN_WITH_ENGINE_AUDIO_OPENAL
#include "engine/audio/openal/OpenALBackend.h"
#endif

namespace fs = std::filesystem;

namespace engine {

namespace {

WebHost* running = nullptr;

// Longer frames (a background tab coming back) count as this much game time.
constexpr double MaximumFrameSeconds = 0.1;

} // namespace

struct WebHost::Backend {
    GLFWwindow* Window = nullptr;
    std::unique_ptr<WebInput> Input;
    int Width = 0;
    int Height = 0;

    ~Backend() {
        Input.reset();
        if (Window) glfwDestroyWindow(Window);
        glfwTerminate();
    }

    void Draw() {
        glViewport(0, 0, Width, Height);
        glClearColor(0.53f, 0.76f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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
        } else {
            Log::Warning("web: unknown page argument \"" + flag + "\"");
        }
    }
    return options;
}

WebHost::WebHost(WebOptions o) : options(std::move(o)) {}

WebHost::~WebHost() {
    if (running == this) running = nullptr;
    if (sinkId) Log::RemoveSink(sinkId);
}

WebHost* WebHost::Running() { return running; }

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

void WebHost::OnSceneLoaded(std::function<void(World&)> hook) { sceneHooks.push_back(std::move(hook)); }

void WebHost::Run() {
    running = this;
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
        glfwWindowHint(GLFW_SAMPLES, 4);
        const Vec2 css = web::CanvasCssSize();
        backend->Window = glfwCreateWindow(std::max(1, static_cast<int>(css.x)), std::max(1, static_cast<int>(css.y)),
                                           "School Run", nullptr, nullptr);
        if (!backend->Window) Stop("error", "this browser has no WebGL 2, which the game needs");
        else glfwMakeContextCurrent(backend->Window);
    }
#ifdef SCHOOLRUN_WITH_ENGINE_AUDIO_OPENAL
    UseOpenALBackend();
#endif
    web::MountStorage(Application::PersistentDataPath());
    lastTime = emscripten_get_now();
    emscripten_set_main_loop_arg(&WebHost::FrameThunk, this, 0, 1);
    __builtin_unreachable();
}

void WebHost::FrameThunk(void* host) { static_cast<WebHost*>(host)->Frame(); }

bool WebHost::Begin() {
    Event("storage", Json{{"state", web::Storage() == web::StorageState::Ready ? "ready" : "failed"},
                          {"folder", Application::PersistentDataPath()}});
    std::error_code ec;
    if (!fs::is_directory(options.Content, ec)) {
        Stop("error", "the game's content did not load (no " + options.Content + ")");
        return false;
    }
    Resources::SetRoot(options.Content);
    Application::SetDataPath(options.Content);
    if (!options.Language.empty()) {
        SystemLanguage language;
        if (ParseSystemLanguage(options.Language, language)) Application::SetSystemLanguage(language);
        else Log::Warning("web: unknown language \"" + options.Language + "\"");
    }
    std::uint32_t seed = options.Seed;
    if (seed == 0) seed = static_cast<std::uint32_t>(SecureRandom::UInt64() | 1u);
    Random::InitState(seed);
    if (fs::exists(fs::path(options.Content) / "ProjectSettings/Layers.json", ec) && !LoadLayerSettings()) {
        Stop("error", "the layer settings did not load");
        return false;
    }

    world = std::make_unique<World>();
    std::string scene = options.Scene;
    if (scene.empty()) scene = fs::exists(fs::path(options.Content) / "Scenes/Main.prefab.json", ec) ? "Scenes/Main" : "Scenes/Demo";
    Event("start", Json{{"scene", scene},
                        {"seed", seed},
                        {"language", SystemLanguageName(Application::SystemLanguage())}});
    Resize();
    if (!LoadScene(*world, scene)) {
        Stop("error", "the scene \"" + scene + "\" did not load");
        return false;
    }
    backend->Input = std::make_unique<WebInput>(world->GetService<InputSystem>());
    Resize();
    for (auto& hook : sceneHooks) hook(*world);
    return true;
}

void WebHost::Resize() {
    const Vec2 css = web::CanvasCssSize();
    const double ratio = web::PixelRatio();
    const int width = std::max(1, static_cast<int>(std::lround(css.x * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(css.y * ratio)));
    const Vec2 pixels{static_cast<float>(width), static_cast<float>(height)};
    if (width != backend->Width || height != backend->Height) {
        backend->Width = width;
        backend->Height = height;
        web::SetCanvasPixels(width, height);
        if (world) Event("resize", Json{{"width", width}, {"height", height}, {"pixelRatio", ratio}});
    }
    if (world) {
        world->GetService<InputSystem>().SetScreenSize(pixels);
#ifdef SCHOOLRUN_WITH_ENGINE_UI
        if (UISystem* ui = world->FindService<UISystem>(); ui && ui->ScreenSize() != pixels) ui->SetScreenSize(pixels);
#endif
    }
    // Taken every frame: the page may scroll or move the canvas without resizing it.
    if (backend->Input) backend->Input->SetCanvas(web::CanvasOrigin(), css.x > 0 ? width / css.x : 1.0f, pixels);
}

void WebHost::Frame() {
    if (stopped) return;
    if (!started) {
        if (web::Storage() == web::StorageState::Loading) return;
        started = true;
        if (!Begin()) return;
        lastTime = emscripten_get_now();
    }
    Resize();
    const double now = emscripten_get_now();
    const double seconds = std::clamp((now - lastTime) / 1000.0, 0.0, MaximumFrameSeconds);
    lastTime = now;
    world->Step(static_cast<float>(seconds));
    backend->Draw();
    if (++drawn == 1) Event("frame", Json{{"first", true}, {"width", backend->Width}, {"height", backend->Height}});
    if (world->QuitRequested()) Stop("quit");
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
    Event("end", end);
    // Browsers cannot close the tab: the last frame stays on the canvas.
    emscripten_cancel_main_loop();
}

} // namespace engine
