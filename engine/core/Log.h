#pragma once
// The debug log: one line per message, to standard error and to any attached sinks.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // The game's switch: off silences the console and ordinary sinks, except that errors
    // still reach the console.
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // Console output can be muted on its own (tests, the headless host's quiet mode).
    static void SetConsole(bool enabled);

    // A sink marked `always` still hears lines while the switch is off: the headless
    // event log and test captures must see what the game logs after it mutes itself.
    static int AddSink(Sink sink, bool always = false);
    static void RemoveSink(int id);
};

// Collects every log line while alive; for tests.
class LogCapture {
public:
    struct Line {
        LogLevel Level;
        std::string Text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines; }
    bool Contains(std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines.clear(); }

private:
    std::vector<Line> lines;
    int sinkId;
};

} // namespace engine
