#pragma once
// Reading JSON that comes from outside the program: saves, the store, content, tool inputs.
// Every reader goes through here, so each bad text is handled the same way: nesting deeper
// than MaxDepth is refused before the library sees it (copies and dumps of a value recurse),
// every exception of the library stays inside, and the one error line names the source, the
// line and the column: "store.json: line 3, column 7: syntax error ...".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

using Value = nlohmann::ordered_json;

// The deepest nesting of arrays and objects accepted; the game's own documents stay near 12.
inline constexpr int MaxDepth = 128;

// The document, or none with `why` saying where and what: "line L, column C: what".
std::optional<Value> Parse(std::string_view text, std::string& why);

// The document, or none after logging "SOURCE: line L, column C: what" once.
std::optional<Value> Read(std::string_view text, std::string_view source);

// "line L, column C" of the character at byte `offset` (columns count characters, from 1).
std::string Place(std::string_view text, std::size_t offset);

// An exception's message without the library's "[json.exception.type_error.302] " prefix.
std::string ErrorText(const std::exception& error);

} // namespace engine::json
