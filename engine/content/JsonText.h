#pragma once
// Parsing content JSON: a syntax error is one log line with the file, line and column.

#include <optional>
#include <string>
#include <string_view>

#include "engine/content/FieldCodec.h"

namespace engine {

// The document, or none after "FILE: line L, column C: what is wrong".
std::optional<Json> ParseJson(std::string_view text, const std::string& file);

} // namespace engine
