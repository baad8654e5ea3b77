#include "engine/host/headless/EventLog.h"

#include <cerrno>
#include <cstring>

namespace engine {

EventLog::~EventLog() { Close(); }

bool EventLog::Open(const std::string& target, std::string& error) {
    Close();
    if (target == "-") {
        out = stdout;
        owned = false;
        return true;
    }
    out = std::fopen(target.c_str(), "wb");
    if (!out) {
        error = "cannot write the events file \"" + target + "\": " + std::strerror(errno);
        return false;
    }
    owned = true;
    return true;
}

void EventLog::Write(std::uint64_t frame, double time, std::string_view event, const Json& fields) {
    if (!out) return;
    Json line = Json::object();
    line["frame"] = frame;
    line["time"] = time;
    line["event"] = event;
    if (fields.is_object()) {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() != "frame" && it.key() != "time" && it.key() != "event") line[it.key()] = it.value();
        }
    }
    // Log texts are not always valid UTF-8; a bad byte must not end the run.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
}

void EventLog::Close() {
    if (!out) return;
    std::fflush(out);
    if (owned) std::fclose(out);
    out = nullptr;
    owned = false;
}

} // namespace engine
