#pragma once
// What every host shares (headless, desktop, web): one boot sequence, one set of hooks for
// the program, and the event log. The log's lines are {"frame", "time", "event", ...}: the
// headless and desktop hosts write them to --events, the web host posts them to the page, so
// the program's own lines (the game's states and levels) read the same in every host.
//
// The boot, in order: settings (content folder, data paths, the language the game sees),
// seed, content (layer settings), store (the save folder), registration (the engine's types,
// then the program's BeforeScene hooks), scene (the name picked, loaded, then the
// OnSceneLoaded hooks). A host does its own platform work around these steps.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"

namespace engine {

class World;

// What the boot reads, whichever host runs it.
struct BootSettings {
    std::string Content;  // empty: the default content folder (HostFiles.h)
    std::string Data;     // empty: the platform's save folder
    std::string Language; // empty: the device's
    std::uint32_t Seed = 1;
    std::string Scene;    // empty: "Scenes/Main" when it exists, else "Scenes/Demo"
};

class Host {
public:
    Host() = default;
    virtual ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host that is running, for the program's hooks and its tools; none outside a run.
    static Host* Running();

    // An event line now (nothing when the host keeps no log).
    virtual void Event(std::string_view name, const Json& fields = Json::object()) = 0;

    // Runs after the engine's types are registered, before the scene loads (the program's
    // types and services).
    void BeforeScene(std::function<void()> hook);
    // Runs right after the scene has loaded, with its world (observers, tools such as the
    // autopilot).
    void OnSceneLoaded(std::function<void(World&)> hook);
    // Members for the closing "end" line; a hook runs just before it is written.
    void OnEnd(std::function<void(Json& fields)> hook);
    void AddEndField(const std::string& key, Json value);
    // The sound key (M): the program flips its sound switch (hosts without a keyboard ignore it).
    void OnSoundKey(std::function<void()> hook);

protected:
    // Marks this host as the running one (false: none).
    void SetRunning(bool running);
    // The boot's steps up to the scene: the scene's path, or none with `error` set.
    std::optional<std::string> Boot(const BootSettings& settings, std::string& error);
    // The boot's last step: loads `scene` into `world` and runs the OnSceneLoaded hooks.
    bool LoadFirstScene(World& world, const std::string& scene);
    // Runs the OnSceneLoaded hooks (for a host that loads the scene itself).
    void SceneLoaded(World& world);
    // The end line's members from AddEndField and the OnEnd hooks, added to `end`.
    void FinishEnd(Json& end);
    // The sound key was pressed.
    void SoundKey();

private:
    std::vector<std::function<void()>> beforeScene;
    std::vector<std::function<void(World&)>> sceneLoaded;
    std::vector<std::function<void(Json&)>> endHooks;
    std::vector<std::function<void()>> soundKey;
    Json endFields = Json::object();
};

} // namespace engine
