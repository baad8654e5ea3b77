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
#include "engine/host/headless/Host.h"
#include "engine/host/headless/HostOptions.h"

namespace engine {

class HeadlessHost : public Host {
public:
    explicit HeadlessHost(HostOptions options);
    ~HeadlessHost() override;

    // Runs to the end; the process exit code (0 ran, 1 could not start or run, 2 bad input).
    int Run();

    // The headless host that is running; none outside Run (Host::Running() for any host).
    static HeadlessHost* Running();

    // An event line now: {"frame", "time", "event": name, ...fields}.
    void Event(std::string_view name, const Json& fields = Json::object()) override;

    World* GetWorld() const { return world.get(); }
    const HostOptions& Options() const { return options; }

private:
    int Fail(int code, const std::string& message);

    HostOptions options;
    std::unique_ptr<World> world;
    struct Output;
    std::unique_ptr<Output> output;
};

// The whole program for `schoolrun --headless ...`: parses the arguments (after the program
// name), prints usage or one message on a bad flag, and runs.
int RunHeadless(const std::vector<std::string>& arguments);

// The host's own component types (the demo scene's).
void RegisterHeadlessHostTypes();

} // namespace engine
