/*
 * Parses JSON text and turns a library exception into an empty result and one log line. For a
 * syntax error, the parser's byte offset is mapped to a line and column.
 */
#include "engine/content/JsonText.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

std::string LineAndColumn(std::string_view text, size_t offset) {
    // nlohmann's byte offset is one past the character it stopped at.
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

std::optional<Json> ParseJson(std::string_view text, const std::string& file) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // what() reads "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
        std::string what = e.what();
        // The library's own position is cut off, since the log line already has one; without that
        // pattern the whole text is kept.
        size_t column = what.find("column");
        size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
        std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
        Log::Error(file + ": " + LineAndColumn(text, e.byte) + ": " + reason);
        return std::nullopt;
    } catch (const Json::exception& e) {
        Log::Error(file + ": " + e.what());
        return std::nullopt;
    }
}

} // namespace engine
