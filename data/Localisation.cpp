#include "data/Localisation.h"

#include <charconv>

#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Frame {

namespace {

std::string ArgText(const TextArg& arg) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                return value ? "True" : "False";
            } else {
                // Shortest form: 2.5f is "2.5", 3.0 is "3".
                char text[40];
                const auto end = std::to_chars(text, text + sizeof text, value).ptr;
                return std::string(text, end);
            }
        },
        arg);
}

} // namespace

void AdaptLanguage() {
    const std::string_view name = engine::SystemLanguageName(engine::Application::SystemLanguage());
    const bool chinese = name == "ChineseSimplified" || name == "ChineseTraditional" || name == "Chinese";
    GameData::Instance().JsonData().PlayerData.language = chinese ? Language::Ch : Language::En;
}

bool IsEnglish(Language language) { return language == Language::En; }

std::string Translate(const Translations& table, Language language, std::string_view text) {
    const bool english = IsEnglish(language);
    for (const Translation& row : table.array) {
        if (english && row.CN == text) return row.EN;
        if (!english && row.EN == text) return row.CN;
    }
    return std::string(text);
}

std::string FormatText(std::string_view pattern, const std::vector<TextArg>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        const size_t close = pattern.find('}', i);
        size_t index = 0;
        const char* first = pattern.data() + i + 1;
        const char* last = close == std::string_view::npos ? first : pattern.data() + close;
        const auto [ptr, ec] = std::from_chars(first, last, index);
        if (close == std::string_view::npos || ec != std::errc{} || ptr != last || index >= args.size()) {
            engine::Log::Error("GetText: the placeholder in \"" + std::string(pattern) + "\" at " + std::to_string(i) +
                               " names no argument (" + std::to_string(args.size()) + " given)");
            out += c;
            continue;
        }
        out += ArgText(args[index]);
        i = close;
    }
    return out;
}

} // namespace Frame
