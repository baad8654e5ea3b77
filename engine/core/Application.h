#pragma once
// The running application: the device's language, background running, the content and
// save folders, and quitting.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
    English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
    Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
    Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
    Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown,
};

// The enumerator's own name: "ChineseSimplified".
const char* SystemLanguageName(SystemLanguage language);
// The reverse of SystemLanguageName (exact, case-sensitive); false leaves `out` alone.
bool ParseSystemLanguage(std::string_view text, SystemLanguage& out);

// A POSIX or BCP 47 locale name ("zh_CN.UTF-8", "zh-Hant-TW", "en_GB@euro") to a language.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);
// Picks the locale as the C library does for messages: LC_ALL, LC_MESSAGES, LANG, then the
// first entry of LANGUAGE; the first one set and non-empty decides.
SystemLanguage SystemLanguageFromEnvironment(const std::function<const char*(const char*)>& getEnv);

// How far the screen's unsafe edges (a notch, rounded corners, the home bar) reach into the
// drawing area, in framebuffer pixels from each side.
struct SafeAreaInsets {
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
    float Left = 0;
    bool operator==(const SafeAreaInsets&) const = default;
};

class Application {
public:
    // The override if the host set one (its --language), else the process environment.
    static engine::SystemLanguage SystemLanguage();
    static void SetSystemLanguage(engine::SystemLanguage language);
    static void ClearSystemLanguage();

    static bool RunInBackground();
    static void SetRunInBackground(bool value);

    // The content folder, set by the host.
    static const std::string& DataPath();
    static void SetDataPath(std::string path);

    // Where saves live: $XDG_DATA_HOME/schoolrun, else ~/.local/share/schoolrun.
    static std::string PersistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static void ClearPersistentDataPath();

    // Zero unless the host knows better (the web host sets the page's insets on resize); the
    // UI keeps its buttons and texts inside.
    static SafeAreaInsets SafeArea();
    static void SetSafeArea(SafeAreaInsets insets);

    // Asks the current world to quit; the host ends the loop after the frame.
    static void Quit();

    // Content the run cannot go on without did not load (the level): the headless host ends
    // the run with exit code 1 and this line; the window stays where the game leaves it.
    static void ReportLoadFailure(std::string message);
    static const std::optional<std::string>& LoadFailure();
    static void ClearLoadFailure();
};

} // namespace engine
