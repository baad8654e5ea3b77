#pragma once
// The headless host: loads a scene and steps it at a fixed delta, with input from a script
// and events written as JSON lines. Same seed and script, same events, frame for frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/host/headless/HostOptions.h"

namespace engine {

class HeadlessHost {
public:
    explicit HeadlessHost(HostOptions options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Runs to the end; the process exit code (0 ran, 1 could not start or run, 2 bad input).
    int Run();

    // The host that is running, for game hooks; none outside Run.
    static HeadlessHost* Running();

    // An event line now: {"frame", "time", "event": name, ...fields}.
    void Event(std::string_view name, const Json& fields = Json::object());
    // Members for the closing "end" line; a hook runs just before it is written.
    void AddEndField(const std::string& key, Json value);
    void OnEnd(std::function<void(Json& fields)> hook);

    World* GetWorld() const { return world.get(); }
    const HostOptions& Options() const { return options; }

private:
    int Fail(int code, const std::string& message);
    std::string PickScene() const;

    HostOptions options;
    std::unique_ptr<World> world;
    struct Output;
    std::unique_ptr<Output> output;
    Json endFields = Json::object();
    std::vector<std::function<void(Json&)>> endHooks;
};

// The whole program for `schoolrun --headless ...`: parses the arguments (after the program
// name), prints usage or one message on a bad flag, and runs.
int RunHeadless(const std::vector<std::string>& arguments);

// The host's own component types (the demo scene's).
void RegisterHeadlessHostTypes();

} // namespace engine
