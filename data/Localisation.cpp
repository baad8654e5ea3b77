/*
 * Turns texts into the interface language held in the save. AdaptLanguage stores a language and
 * announces it, and labels answer by calling GetText, which reads that stored value anew. Lookup
 * goes through the translation table in GameData, and a text without a row passes through
 * unchanged.
 */
#include "data/Localisation.h"

#include <cstdint>
#include <typeinfo>

#include "data/GameData.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "data/GameSystem.h"

namespace Frame {

namespace {

Language CurrentLanguage() { return GameData::Instance().JsonData().PlayerData.language; }

const std::string* TextOf(const std::any& value) {
    return std::any_cast<std::string>(&value);
}

// An argument as the format shows it; a kind it cannot show gives "" and one log line.
std::string ArgText(const std::any& value) {
    // any_cast matches the exact stored type and converts nothing, so each kind needs its own
    // test.
    if (const auto* s = std::any_cast<std::string>(&value)) return *s;
    if (const auto* c = std::any_cast<const char*>(&value)) return Utils::ToText(*c);
    if (const auto* b = std::any_cast<bool>(&value)) return Utils::ToText(*b);
    if (const auto* i = std::any_cast<int>(&value)) return Utils::ToText(*i);
    if (const auto* l = std::any_cast<long>(&value)) return Utils::ToText(*l);
    if (const auto* ll = std::any_cast<long long>(&value)) return Utils::ToText(*ll);
    if (const auto* u = std::any_cast<unsigned>(&value)) return Utils::ToText(*u);
    if (const auto* f = std::any_cast<float>(&value)) return Utils::ToText(*f);
    if (const auto* d = std::any_cast<double>(&value)) return Utils::ToText(*d);
    // An empty argument shows as nothing and, unlike an unknown type, logs nothing.
    if (!value.has_value()) return "";
    engine::Log::Error(std::string("GetText: cannot show an argument of type ") + value.type().name());
    return "";
}

} // namespace

bool IsEnglish(Language language) { return language == Language::En; }

// With a row CN "A", EN "B", English turns "A" into "B" and leaves "B" alone, so repeating a
// lookup does no harm. After a switch to Chinese the shown "B" leads back to "A".
std::string Translate(const Translations& table, Language language, std::string_view text) {
    const bool english = IsEnglish(language);
    for (const Translation& row : table.array) {
        if (english && row.CN == text) return row.EN;
        if (!english && row.EN == text) return row.CN;
    }
    return std::string(text);
}

} // namespace Frame

namespace Data {

using namespace Frame;

void GameSystem::AdaptLanguage() {
    const std::string_view name = engine::SystemLanguageName(engine::Application::SystemLanguage());
    const bool chinese = name == "ChineseSimplified" || name == "ChineseTraditional" || name == "Chinese";
    GameData::Instance().JsonData().PlayerData.language = chinese ? Language::Ch : Language::En;
    // Sent after the language is stored, because a label reads the stored value when it refreshes.
    SendMessage(MessageLanguage);
}

std::string Utils::GetText(const std::string& text, engine::Text*, std::vector<std::any>& args) {
    const Translations& table = GameData::Instance().translation;
    const Language language = CurrentLanguage();
    // Looked up before the arguments go in, since a row matches only the pattern with its "{0}"
    // still unfilled.
    const std::string pattern = Translate(table, language, text);
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (std::any& arg : args) {
        // A C string argument is a text too; it comes back as a std::string.
        if (const auto* c = std::any_cast<const char*>(&arg); c && *c) arg = std::string(*c);
        if (const std::string* s = TextOf(arg)) arg = Translate(table, language, *s);
        texts.push_back(ArgText(arg));
    }
    return FormatTexts(pattern, texts);
}

} // namespace Data
