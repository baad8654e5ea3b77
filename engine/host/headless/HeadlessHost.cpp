/*
 * Drives one run from boot to exit code. Run opens the events file, adds a log sink, parses the
 * script, boots and loads the scene, then for each frame delivers that frame's input before
 * stepping the world. Event lines, logged ones included, pass through Event, which stamps them
 * from the world's clock and drops them once the end line is out. Failures go through Fail, which
 * writes its own end line, and a local Cleanup object undoes the process-wide settings on each way
 * out of Run.
 */
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/host/headless/EventLog.h"
#include "engine/host/headless/HostInput.h"
#include "engine/host/headless/InputScript.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

// What decides which members of the event count: Text is the swipe id, the key name or the clicked
// node's path, and Position is read for pointers alone. A Quit is only a request, so the frame it
// belongs to is still stepped.
void Deliver(const ScriptEvent& e, HostInput& input, World& world) {
    switch (e.What) {
    case ScriptEvent::Kind::Swipe: input.Swipe(e.Text); break;
    case ScriptEvent::Kind::Cancel: input.Cancel(); break;
    case ScriptEvent::Kind::Pointer: input.Pointer(e.Pointer, e.Position); break;
    case ScriptEvent::Kind::Key: input.Key(e.Text); break;
    case ScriptEvent::Kind::Click: input.Click(e.Text); break;
    case ScriptEvent::Kind::Quit: world.Quit(); break;
    }
}

} // namespace

// State of a single run, made anew by Run so that the error count and the Ended mark start fresh.
// Once Ended is set, Event writes nothing more, which keeps the end line the last one.
struct HeadlessHost::Output {
    EventLog Events;
    int SinkId = 0;
    int Errors = 0;
    std::optional<std::uint64_t> DeliveringFrame; // input events belong to the frame they start
    bool Ended = false;
};

HeadlessHost::HeadlessHost(HostOptions o) : options(std::move(o)) {}

// Defined here because destroying the unique_ptr needs the complete Output, which the header only
// declares.
HeadlessHost::~HeadlessHost() = default;

HeadlessHost* HeadlessHost::Running() { return dynamic_cast<HeadlessHost*>(Host::Running()); }

void HeadlessHost::Event(std::string_view name, const Json& fields) {
    if (!output || !output->Events.IsOpen() || output->Ended) return;
    std::uint64_t frame = 0;
    double time = 0;
    if (world) {
        frame = world->GetClock().FrameCount;
        time = world->GetClock().GameTime;
    }
    // Input is delivered before the step, while the clock still stands at the frame before. The
    // override gives the line the number of the frame about to run; the time stays the clock's.
    if (output->DeliveringFrame) frame = *output->DeliveringFrame;
    output->Events.Write(frame, time, name, fields);
}

// Returns the code it was given so that callers can write "return Fail(...)". The message goes to
// standard error even with --quiet, and the end line is added only if the events file is open and
// no end line has been written.
int HeadlessHost::Fail(int code, const std::string& message) {
    std::fprintf(stderr, "schoolrun: %s\n", message.c_str());
    if (output && !output->Ended) {
        Event("end", Json{{"reason", "error"}, {"message", message}});
        output->Ended = true;
    }
    return code;
}

int HeadlessHost::Run() {
    SetRunning(true);
    output = std::make_unique<Output>();
    Log::SetConsole(!options.Quiet);
    // Whatever way Run ends, the log is back to normal and the world is gone.
    struct Cleanup {
        HeadlessHost& host;
        // The order matters: the sink goes first because it writes through output, and the world
        // is destroyed while this host still counts as running. The result of Close is dropped
        // here, so the normal path closes the file itself beforehand to learn of a failed write.
        ~Cleanup() {
            Log::RemoveSink(host.output->SinkId);
            host.output->Events.Close();
            host.world.reset();
            // The next run in this process starts from the platform's own settings.
            if (!host.options.Language.empty()) Application::ClearSystemLanguage();
            if (!host.options.Data.empty()) Application::ClearPersistentDataPath();
            Log::SetConsole(true);
            host.SetRunning(false);
        }
    } cleanup{*this};

    std::string error;
    if (!options.Events.empty() && !output->Events.Open(options.Events, error)) return Fail(1, error);
    output->SinkId = Log::AddSink(
        [this](LogLevel level, std::string_view text) {
            // Counted before Event is called, so the errors total is right even when no events
            // file is open.
            if (level == LogLevel::Error) ++output->Errors;
            Event("log", Json{{"level", LogLevelName(level)}, {"text", std::string(text)}});
        },
        true);

    // The failure is kept outside this host, so one left from an earlier run in the process would
    // otherwise end this run after its first step.
    Application::ClearLoadFailure();

    // The script is read before the boot, so that a broken one stops the run at once.
    InputScript script;
    if (!options.Script.empty()) {
        std::string text;
        std::error_code ec;
        if (fs::is_directory(options.Script, ec)) return Fail(1, "the script \"" + options.Script + "\" is a folder, not a file");
        if (!ReadTextFile(options.Script, text)) return Fail(1, "cannot read the script \"" + options.Script + "\"");
        auto parsed = InputScript::Parse(text, options.Script, error);
        if (!parsed) return Fail(2, error);
        script = std::move(*parsed);
    }

    const std::optional<std::string> scene = Boot({options.Content, options.Data, options.Language, options.Seed, options.Scene}, error);
    if (!scene) return Fail(1, error);
    world = std::make_unique<World>();
    Json start{{"scene", *scene}, {"seed", options.Seed}, {"dt", options.Dt}};
    if (options.Frames) start["frames"] = *options.Frames;
    Event("start", start);
    if (!LoadFirstScene(*world, *scene)) return Fail(1, "the scene \"" + *scene + "\" did not load");
    std::unique_ptr<HostInput> input = MakeHostInput(*world);

    std::uint64_t frame = 0;
    size_t next = 0;
    std::string reason = "quit";
    while (true) {
        // Checked before the counter rises: with 3 frames the loop steps 1, 2 and 3, then stops
        // here. With 0 it steps nothing. A quit requested during frame 3 leaves at the bottom of
        // the loop, so its reason stays "quit".
        if (options.Frames && frame >= *options.Frames) {
            reason = "frames";
            break;
        }
        ++frame;
        output->DeliveringFrame = frame;
        // Only a match moves next forward, so the events must be in ascending frame order starting
        // from 1. One with a smaller number than the current frame would never match and would
        // hold back those after it.
        for (; next < script.Events.size() && script.Events[next].Frame == frame; ++next) {
            Event("input", script.Events[next].Fields());
            Deliver(script.Events[next], *input, *world);
        }
        output->DeliveringFrame.reset();
        world->Step(options.Dt);
        // Content the game cannot run without did not load: the run is over, with that line.
        if (const auto& failure = Application::LoadFailure()) return Fail(1, *failure);
        if (world->QuitRequested()) break;
    }
    world->SendApplicationQuit();

    Json end = Json{{"frames", frame}, {"reason", reason}};
    // The hooks run while the world still exists, as they may read its nodes. They can replace
    // "frames" or "reason", but "errors" is set afterwards, so it also counts errors logged by the
    // hooks themselves.
    FinishEnd(end);
    end["errors"] = output->Errors;
    Event("end", end);
    output->Ended = true;
    // The input was made for this world, so it goes before Cleanup destroys the world.
    input.reset();
    // The events file is the run's record: one that could not be written fails the run.
    if (!output->Events.Close()) return Fail(1, output->Events.Failure());
    return 0;
}

int RunHeadless(const std::vector<std::string>& arguments) {
    std::string error;
    auto options = ParseHostOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "schoolrun: %s\n", error.c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(HostUsage().c_str(), stdout);
        return 0;
    }
    HeadlessHost host(std::move(*options));
    return host.Run();
}

} // namespace engine
