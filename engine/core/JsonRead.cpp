#include "engine/core/JsonRead.h"

#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace engine::json {

namespace {

// The offset of the first bracket that nests deeper than MaxDepth, outside texts; none if the
// text stays within. Brackets inside strings do not count; the parser rejects the rest.
std::optional<std::size_t> TooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MaxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

// The library's DOM builder, keeping where it stopped: its own errors carry no position for
// number overflow (out_of_range), and the position is all a reader needs to fix the file.
class Builder : public nlohmann::detail::json_sax_dom_parser<Value> {
public:
    explicit Builder(Value& root) : json_sax_dom_parser(root, false) {}

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        failed = true;
        // A syntax error names the character it stopped at (counted as read); a number that
        // overflows is named from its first character.
        if constexpr (std::is_same_v<Exception, nlohmann::detail::parse_error>) at = position > 0 ? position - 1 : 0;
        else at = position >= token.size() ? position - token.size() : 0;
        why = ErrorText(error);
        return false;
    }

    bool failed = false;
    std::size_t at = 0;
    std::string why;
};

// "parse error at line 1, column 2: syntax error ..." -> "syntax error ..."; the place is
// written by Place for every kind of error alike.
std::string WithoutPlace(std::string text) {
    const std::size_t column = text.find(", column ");
    if (text.rfind("parse error", 0) == 0 && column != std::string::npos) {
        const std::size_t colon = text.find(": ", column);
        if (colon != std::string::npos) return text.substr(colon + 2);
    }
    return text;
}

} // namespace

std::string Place(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // UTF-8 continuation bytes belong to the character before them.
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ErrorText(const std::exception& error) {
    std::string_view text = error.what();
    if (!text.empty() && text.front() == '[') {
        const std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

std::optional<Value> Parse(std::string_view text, std::string& why) {
    if (const std::optional<std::size_t> at = TooDeep(text)) {
        why = Place(text, *at) + ": nested deeper than " + std::to_string(MaxDepth) + " arrays and objects";
        return std::nullopt;
    }
    try {
        Value document;
        Builder builder(document);
        const bool ok = Value::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
        if (!ok || builder.failed) {
            why = Place(text, builder.at) + ": " + WithoutPlace(builder.why.empty() ? "not JSON" : builder.why);
            return std::nullopt;
        }
        return document;
    } catch (const std::exception& e) {
        // Anything the library throws past its own error path (sizes, allocation).
        why = "cannot be read: " + ErrorText(e);
        return std::nullopt;
    }
}

std::optional<Value> Read(std::string_view text, std::string_view source) {
    std::string why;
    std::optional<Value> document = Parse(text, why);
    if (!document) Log::Error(std::string(source) + ": " + why);
    return document;
}

} // namespace engine::json
