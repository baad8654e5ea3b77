/*
 * Keeps the process-wide pointer to the running host and the hook lists that derived hosts fire. A
 * derived host calls SetRunning and Boot, loads a scene into its own world with LoadFirstScene,
 * and calls FinishEnd when it closes. Hooks of one kind run in the order they were added and stay
 * in their list, so another run on the same host fires them again. BeforeScene hooks have to be
 * added before Boot, which calls them once on its way.
 */
#include "engine/host/headless/Host.h"

#include <filesystem>
#include <system_error>

#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/host/headless/EngineTypes.h"
#include "engine/host/headless/HostFiles.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
Host* running = nullptr;
} // namespace

// Clears the pointer only if it is this host's, so Running never returns a destroyed host and
// another host's mark is left in place.
Host::~Host() {
    if (running == this) running = nullptr;
}

Host* Host::Running() { return running; }

void Host::SetRunning(bool on) {
    if (on) running = this;
    else if (running == this) running = nullptr;
}

void Host::BeforeScene(std::function<void()> hook) { beforeScene.push_back(std::move(hook)); }
void Host::OnSceneLoaded(std::function<void(World&)> hook) { sceneLoaded.push_back(std::move(hook)); }
void Host::OnEnd(std::function<void(Json&)> hook) { endHooks.push_back(std::move(hook)); }
void Host::AddEndField(const std::string& key, Json value) { endFields[key] = std::move(value); }
void Host::OnSoundKey(std::function<void()> hook) { soundKey.push_back(std::move(hook)); }

void Host::SoundKey() {
    for (auto& hook : soundKey) hook();
}

std::optional<std::string> Host::Boot(const BootSettings& settings, std::string& error) {
    // Settings.
    const fs::path content = settings.Content.empty() ? DefaultContentFolder() : fs::path(settings.Content);
    std::error_code ec;
    if (!fs::is_directory(content, ec)) {
        error = "the content folder \"" + content.string() + "\" does not exist";
        return std::nullopt;
    }
    Resources::SetRoot(content);
    Application::SetDataPath(content.string());
    if (!settings.Language.empty()) {
        SystemLanguage language;
        // An unknown name only costs a warning here. The headless command line has already refused
        // such a name, but other callers can fill BootSettings themselves.
        if (ParseSystemLanguage(settings.Language, language)) Application::SetSystemLanguage(language);
        else Log::Warning("unknown language \"" + settings.Language + "\"; the device's is used");
    }
    // Seed.
    Random::InitState(settings.Seed);
    // Content.
    if (fs::exists(content / "ProjectSettings/Layers.json", ec) && !LoadLayerSettings()) {
        error = "the layer settings did not load";
        return std::nullopt;
    }
    // Store.
    if (!settings.Data.empty()) Application::SetPersistentDataPath(settings.Data);
    // Registration.
    RegisterEngineTypes();
    for (auto& hook : beforeScene) hook();
    // Scene.
    if (!settings.Scene.empty()) return settings.Scene;
    return fs::exists(content / "Scenes/Main.prefab.json", ec) ? std::string("Scenes/Main") : std::string("Scenes/Demo");
}

bool Host::LoadFirstScene(World& world, const std::string& scene) {
    if (!LoadScene(world, scene)) return false;
    SceneLoaded(world);
    return true;
}

void Host::SceneLoaded(World& world) {
    for (auto& hook : sceneLoaded) hook(world);
}

void Host::FinishEnd(Json& end) {
    for (auto it = endFields.begin(); it != endFields.end(); ++it) end[it.key()] = it.value();
    // Hooks run after the fixed fields are copied, so a hook that sets the same key wins.
    for (auto& hook : endHooks) hook(end);
}

} // namespace engine
