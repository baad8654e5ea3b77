/*
 * Checks how the system language is found from locale names and environment variables, where
 * persistent data goes, how a quit request reaches the world, and what the safe area holds. The
 * override and path tests change environment variables and static settings of the whole process,
 * so they save the old values, clear what they set and put the variables back. The table tests
 * avoid that shared state by passing in a locale or a lookup function.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct LocaleCase {
    const char* Locale;
    SystemLanguage Expected;
};

// The language code decides, whatever the case, the separator or the encoding after it. For
// Chinese a script comes first, then the region: "zh-Hant-CN" is traditional although "zh_CN" is
// simplified, and a bare "zh" stays Chinese.
TEST(ApplicationTest, LocaleNamesMapToLanguages) {
    const LocaleCase cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh-Hans", SystemLanguage::ChineseSimplified},
        {"zh_Hans_HK", SystemLanguage::ChineseSimplified}, // the script wins over the region
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_MO", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"zh.UTF-8", SystemLanguage::Chinese},
        {"ZH_cn", SystemLanguage::ChineseSimplified},
        {"en_US.UTF-8", SystemLanguage::English},
        {"en_GB@euro", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"de_DE", SystemLanguage::German},
        {"fr_CA.UTF-8", SystemLanguage::French},
        {"ja_JP.eucJP", SystemLanguage::Japanese},
        {"pt_BR", SystemLanguage::Portuguese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"he_IL", SystemLanguage::Hebrew},
        {"uk_UA", SystemLanguage::Ukrainian},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const LocaleCase& c : cases) {
        // Names are compared so that a failure prints words. The std::string on one side makes
        // this a comparison of characters, not of two pointers.
        EXPECT_EQ(SystemLanguageName(SystemLanguageFromLocale(c.Locale)), std::string(SystemLanguageName(c.Expected)))
            << "locale \"" << c.Locale << "\"";
    }
}

// A key that is absent from Env is an unset variable, which is not the same input as one set to
// "".
struct EnvCase {
    std::map<std::string, std::string> Env;
    SystemLanguage Expected;
};

// The order is LC_ALL, LC_MESSAGES, LANG, LANGUAGE. An empty value counts as unset, so the second
// case moves on to LC_MESSAGES. LANGUAGE may hold a list: "zh_CN:en_US:en" gives its first entry.
TEST(ApplicationTest, EnvironmentVariablesAreReadInOrder) {
    const EnvCase cases[] = {
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "zh_CN"}}, SystemLanguage::German},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "zh_CN"}}, SystemLanguage::French},
        {{{"LANG", "zh_TW.UTF-8"}, {"LANGUAGE", "en_US:en"}}, SystemLanguage::ChineseTraditional},
        {{{"LANGUAGE", "zh_CN:en_US:en"}}, SystemLanguage::ChineseSimplified},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "zh_CN"}}, SystemLanguage::Unknown}, // the first set variable decides
        {{}, SystemLanguage::Unknown},
    };
    for (const EnvCase& c : cases) {
        // The returned pointer stays valid during the call because it points into c.Env, which
        // outlives it.
        const SystemLanguage got = SystemLanguageFromEnvironment([&](const char* name) -> const char* {
            auto it = c.Env.find(name);
            return it == c.Env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_STREQ(SystemLanguageName(got), SystemLanguageName(c.Expected));
    }
}

TEST(ApplicationTest, NamesRoundTripAndUnknownTextIsRejected) {
    // Relies on Unknown being the last enumerator and on values without gaps; a language added
    // after it would not be tested.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        SystemLanguage parsed = SystemLanguage::Unknown;
        ASSERT_TRUE(ParseSystemLanguage(SystemLanguageName(language), parsed)) << i;
        EXPECT_EQ(parsed, language);
    }
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    // Thai is a marker: finding it unchanged after two failed parses shows that a failure leaves
    // the output alone.
    SystemLanguage out = SystemLanguage::Thai;
    EXPECT_FALSE(ParseSystemLanguage("chinese", out));
    EXPECT_FALSE(ParseSystemLanguage("", out));
    EXPECT_EQ(out, SystemLanguage::Thai);
}

TEST(ApplicationTest, OverrideWinsOverTheEnvironment) {
    const char* old = std::getenv("LC_ALL");
    // Copied at once, since setenv may invalidate the text getenv points to. Afterwards old just
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    // LC_ALL is looked up first, so the machine's other locale variables cannot change this
    // result.
    EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::Japanese);
    Application::SetSystemLanguage(SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::ChineseTraditional);
    Application::ClearSystemLanguage();
    EXPECT_EQ(Application::SystemLanguage(), SystemLanguage::Japanese);
    if (old) ::setenv("LC_ALL", saved.c_str(), 1);
    else ::unsetenv("LC_ALL");
}

TEST(ApplicationTest, PersistentDataPathFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";

    ::setenv("HOME", "/home/kid", 1);
    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(Application::PersistentDataPath(), "/data/xdg/schoolrun");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to .local/share under HOME.
    EXPECT_EQ(Application::PersistentDataPath(), "/home/kid/.local/share/schoolrun");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Application::PersistentDataPath(), "/home/kid/.local/share/schoolrun");
    Application::SetPersistentDataPath("/tmp/saves");
    // A path set by hand is returned as it is, with no "schoolrun" folder added.
    EXPECT_EQ(Application::PersistentDataPath(), "/tmp/saves");
    Application::ClearPersistentDataPath();

    // Needs no else: the variable was unset above, which is already right if it was absent at the
    // start.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
}

TEST(ApplicationTest, QuitAsksTheCurrentWorld) {
    World world;
    EXPECT_FALSE(world.QuitRequested());
    // Quit is given no world: constructing one above was enough to make it current. The call
    // leaves a request to be read and does not end the process.
    Application::Quit();
    EXPECT_TRUE(world.QuitRequested());
}

} // namespace

TEST(ApplicationTest, SafeAreaIsZeroUntilTheHostSetsIt) {
    EXPECT_EQ(Application::SafeArea(), SafeAreaInsets{});
    Application::SetSafeArea({141, 0, 102, 0});
    const SafeAreaInsets set = Application::SafeArea();
    EXPECT_EQ(set.Top, 141);
    EXPECT_EQ(set.Bottom, 102);
    EXPECT_EQ(set.Left + set.Right, 0);
    // The insets are static, so they go back to zero for whatever test runs next in this process.
    Application::SetSafeArea({});
    EXPECT_EQ(Application::SafeArea(), SafeAreaInsets{});
}
