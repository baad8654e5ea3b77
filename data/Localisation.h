#pragma once
// The interface language: chosen once from the device, stored in the save, and used to swap
// each label between the two texts of one row of the translation table.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/Tables.h"
#include "data/Vocabulary.h"

namespace Frame {

// One argument of a formatted text: a text (translated like the pattern) or a number.
using TextArg = std::variant<std::string, std::int32_t, std::int64_t, float, double, bool>;

// Sets the save's language from the device's system language and announces the change.
void AdaptLanguage();

// English selects the EN column; Chinese and None select CN.
bool IsEnglish(Language language);

// The other language's text of the first row whose text in the current language's opposite
// column equals `text` exactly; `text` itself when no row matches.
std::string Translate(const Translations& table, Language language, std::string_view text);

// "{0} of {1}" filled with the arguments by zero-based index; "{{" and "}}" are braces. A
// placeholder naming no argument stays as written (one log line).
std::string FormatText(std::string_view pattern, const std::vector<TextArg>& args);

} // namespace Frame
