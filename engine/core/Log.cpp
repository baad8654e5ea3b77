#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {

struct SinkEntry {
    int Id;
    bool Always;
    Log::Sink Callback;
};

struct LogState {
    // A host may boot the game on one thread while another opens its window; a sink may
    // write a line of its own, hence recursive.
    std::recursive_mutex lock;
    bool enabled = true;
    bool console = true;
    int nextId = 1;
    std::vector<SinkEntry> sinks;
};

LogState& State() {
    static LogState state;
    return state;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::lock_guard hold(state.lock);
    // The game's switch silences its chatter, never an error: those always reach standard
    // error (unless the host muted the console, as the headless host's --quiet does).
    if (state.console && (state.enabled || level == LogLevel::Error)) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
    }
    // Copy: a sink may add or remove sinks while it runs.
    std::vector<SinkEntry> sinks = state.sinks;
    for (const SinkEntry& sink : sinks) {
        if (state.enabled || sink.Always) sink.Callback(level, text);
    }
}

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::Enabled() { return State().enabled; }
void Log::SetConsole(bool enabled) { State().console = enabled; }

int Log::AddSink(Sink sink, bool always) {
    LogState& state = State();
    std::lock_guard hold(state.lock);
    int id = state.nextId++;
    state.sinks.push_back({id, always, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard hold(State().lock);
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& s) { return s.Id == id; });
}

LogCapture::LogCapture()
    : sinkId(Log::AddSink([this](LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); }, true)) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const Line& line : lines) {
        if (line.Text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int count = 0;
    for (const Line& line : lines) count += line.Level == level ? 1 : 0;
    return count;
}

} // namespace engine
