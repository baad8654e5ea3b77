#pragma once
// The headless run's events file: one JSON object a line, each with "frame", "time" and
// "event" first, then the event's own members.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/content/FieldCodec.h"

namespace engine {

class EventLog {
public:
    EventLog() = default;
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // "-" is standard output; false with `error` set when the file cannot be written.
    bool Open(const std::string& target, std::string& error);
    bool IsOpen() const { return out != nullptr; }
    void Write(std::uint64_t frame, double time, std::string_view event, const Json& fields);
    // Flushes and closes; false when any write, the flush or the close failed (Failure says how).
    bool Close();
    const std::string& Failure() const { return failure; }

private:
    void Failed();

    std::FILE* out = nullptr;
    bool owned = false;
    std::string name;
    std::string failure; // the first write, flush or close that failed
};

} // namespace engine
