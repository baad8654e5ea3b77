/*
 * Holds the settings that belong to the whole process: language, data folders, safe area,
 * background running and the first load failure. They live in one AppState reached through
 * State(). Language and persistent path are optional overrides: while one is set it is the answer,
 * and once cleared the value is worked out from the environment again on each call. A locale
 * string passes from SystemLanguageFromEnvironment to SystemLanguageFromLocale, and on to
 * ChineseVariant when its language is "zh".
 */
#include "engine/core/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/World.h"


namespace engine {

namespace {

// Indexed by the enum's value, and ParseSystemLanguage turns an index back into a value, so the
// order must match the enum and Unknown must stay last. A language added to the enum but not here
// would leave a null pointer at the end, which the parser would then compare against.
constexpr std::array<const char*, static_cast<size_t>(SystemLanguage::Unknown) + 1> names{
    "Afrikaans", "Arabic", "Basque", "Belarusian", "Bulgarian", "Catalan", "Chinese", "Czech", "Danish", "Dutch",
    "English", "Estonian", "Faroese", "Finnish", "French", "German", "Greek", "Hebrew", "Hungarian", "Icelandic",
    "Indonesian", "Italian", "Japanese", "Korean", "Latvian", "Lithuanian", "Norwegian", "Polish", "Portuguese",
    "Romanian", "Russian", "SerboCroatian", "Slovak", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
    "Ukrainian", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Hindi", "Unknown",
};

// Codes are compared with lowered text, so they must be lower case. Several may share a language,
// as "he" and "iw" do. Chinese has no entry because "zh" is handled before the table is searched.
struct CodeEntry {
    const char* Code;
    SystemLanguage Language;
};

// ISO 639 codes; old and alternative codes that locales still use are listed too.
constexpr CodeEntry codes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic}, {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech}, {"da", SystemLanguage::Danish}, {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English}, {"et", SystemLanguage::Estonian}, {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish}, {"fr", SystemLanguage::French}, {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek}, {"he", SystemLanguage::Hebrew}, {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian}, {"is", SystemLanguage::Icelandic}, {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian}, {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean}, {"lv", SystemLanguage::Latvian}, {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian}, {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish}, {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian}, {"sh", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian}, {"es", SystemLanguage::Spanish}, {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai}, {"tr", SystemLanguage::Turkish}, {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi},
};

// The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can be.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Takes what follows "zh_": "TW" gives ChineseTraditional, while nothing, or only unknown parts,
// gives plain Chinese.
SystemLanguage ChineseVariant(std::string_view rest) {
    // Script subtags decide before regions: "zh_Hant_CN" is still traditional.
    SystemLanguage byRegion = SystemLanguage::Chinese;
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of("_-");
        const std::string part = Lower(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        if (part == "hans") return SystemLanguage::ChineseSimplified;
        if (part == "hant") return SystemLanguage::ChineseTraditional;
        // The first known region stands; the loop goes on only because a script may still follow,
        // as in "CN_Hant", which is traditional.
        if (byRegion != SystemLanguage::Chinese) continue;
        if (part == "cn" || part == "sg") byRegion = SystemLanguage::ChineseSimplified;
        if (part == "tw" || part == "hk" || part == "mo") byRegion = SystemLanguage::ChineseTraditional;
    }
    return byRegion;
}

struct AppState {
    // Empty means "ask the environment", which differs from an override set to Unknown.
    std::optional<SystemLanguage> language;
    bool runInBackground = false;
    std::string dataPath;
    std::optional<std::string> persistentPath;
    std::optional<std::string> loadFailure;
    SafeAreaInsets safeArea;
};

// Built on first use, so that a call made during static initialisation finds it ready.
AppState& State() {
    static AppState state;
    return state;
}

} // namespace

const char* SystemLanguageName(SystemLanguage language) {
    const auto index = static_cast<size_t>(language);
    // A value outside the enum's range, negative ones included since they wrap to huge indices,
    // gets "Unknown".
    return index < names.size() ? names[index] : "Unknown";
}

// Matches the exact name, case included. `out` is left alone on failure; the text "Unknown" counts
// as a success.
bool ParseSystemLanguage(std::string_view text, SystemLanguage& out) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == names[i]) {
            out = static_cast<SystemLanguage>(i);
            return true;
        }
    }
    return false;
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // Codeset and modifier carry no language: "zh_CN.UTF-8@pinyin".
    locale = locale.substr(0, locale.find_first_of(".@"));
    // These name no language; a locale that was only a codeset, such as ".UTF-8", is empty by now.
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::Unknown;
    // "pt_BR" splits into "pt" and "BR"; the region is used for Chinese only, so this is
    // Portuguese.
    const size_t cut = locale.find_first_of("_-");
    const std::string language = Lower(locale.substr(0, cut));
    const std::string_view rest = cut == std::string_view::npos ? std::string_view{} : locale.substr(cut + 1);
    if (language == "zh") return ChineseVariant(rest);
    for (const CodeEntry& entry : codes) {
        if (language == entry.Code) return entry.Language;
    }
    return SystemLanguage::Unknown;
}

// The first variable that is not empty decides, even when its locale gives Unknown: LC_ALL=C hides
// LANG=de_DE.
SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getEnv) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getEnv(name);
        if (value != nullptr && *value != '\0') return SystemLanguageFromLocale(value);
    }
    // A colon-separated list of preferences, reached only when the three above are unset or empty.
    // Just its first entry is read: "de:en" gives German.
    const char* list = getEnv("LANGUAGE");
    if (list == nullptr) return SystemLanguage::Unknown;
    std::string_view first(list);
    return SystemLanguageFromLocale(first.substr(0, first.find(':')));
}

engine::SystemLanguage Application::SystemLanguage() {
    if (State().language) return *State().language;
    // The browser host sets the browser's language at boot (engine/host/web/BrowserPlatform.cpp).
    return SystemLanguageFromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

void Application::SetSystemLanguage(engine::SystemLanguage language) { State().language = language; }
void Application::ClearSystemLanguage() { State().language.reset(); }

bool Application::RunInBackground() { return State().runInBackground; }
void Application::SetRunInBackground(bool value) { State().runInBackground = value; }

// Returns a reference to the stored string, so a later SetDataPath changes what the caller sees;
// copy it to keep the old value.
const std::string& Application::DataPath() { return State().dataPath; }
void Application::SetDataPath(std::string path) { State().dataPath = std::move(path); }

// Tries the override, then XDG_DATA_HOME, then the home folder. It only builds the path and
// creates no folder.
std::string Application::PersistentDataPath() {
    if (State().persistentPath) return *State().persistentPath;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/schoolrun";
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        // The user database stands in for an unset HOME. Its record belongs to the C library and a
        // later lookup may overwrite it, so the path is copied into the result below.
        const passwd* entry = getpwuid(getuid());
        home = entry != nullptr ? entry->pw_dir : nullptr;
    }
    // Tested again because the user database may have no entry or an empty folder.
    if (home == nullptr || *home == '\0') {
        Log::Error("Application: no home folder (HOME unset); saving under ./schoolrun-data");
        // Relative, so where the saves land depends on the working directory.
        return "schoolrun-data";
    }
    return std::string(home) + "/.local/share/schoolrun";
}

void Application::SetPersistentDataPath(std::string path) { State().persistentPath = std::move(path); }
void Application::ClearPersistentDataPath() { State().persistentPath.reset(); }

void Application::ReportLoadFailure(std::string message) {
    // The first failure is the cause; later ones follow from it.
    if (!State().loadFailure) State().loadFailure = std::move(message);
}
// Refers to the live state: empty until a failure is reported, and emptied again by
// ClearLoadFailure.
const std::optional<std::string>& Application::LoadFailure() { return State().loadFailure; }
void Application::ClearLoadFailure() { State().loadFailure.reset(); }
SafeAreaInsets Application::SafeArea() { return State().safeArea; }
void Application::SetSafeArea(SafeAreaInsets insets) { State().safeArea = insets; }

void Application::Quit() {
    // Quitting is left to the current world; without one, the request is dropped with a warning
    // and not remembered.
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        Log::Warning("Application::Quit: no world is running");
        return;
    }
    world->Quit();
}

} // namespace engine
