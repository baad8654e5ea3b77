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
        name = "standard output";
        failure.clear();
        return true;
    }
    out = std::fopen(target.c_str(), "wb");
    if (!out) {
        error = "cannot write the events file \"" + target + "\": " + std::strerror(errno);
        return false;
    }
    owned = true;
    name = target;
    failure.clear();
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
    // A full disk or a closed pipe: the run must not end as if its record were whole.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() && failure.empty()) Failed();
}

void EventLog::Failed() {
    failure = "cannot write the events file \"" + name + "\": " + (errno ? std::strerror(errno) : "write failed");
}

bool EventLog::Close() {
    if (!out) return failure.empty();
    if (std::fflush(out) != 0 && failure.empty()) Failed();
    if (owned && std::fclose(out) != 0 && failure.empty()) Failed();
    out = nullptr;
    owned = false;
    return failure.empty();
}

} // namespace engine
