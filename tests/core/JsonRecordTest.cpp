/*
 * Checks turning structs into JSON text and back. Each record names its members in a Visit
 * template, which json::ToText uses to write them and json::FromText to fill them. Absent and
 * unknown members are accepted in reading, while a value of the wrong type is logged with its JSON
 * pointer and makes the call return false, though the other members are still read. A text that
 * does not parse leaves the record as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Stored as its number, so En is written as 2, and changing the order would change what saved
// texts mean.
enum class Language { None, Ch, En };

struct Player {
    // Not zero, as with sound below, so that a kept default can be told from a cleared value.
    int level = 1;
    std::string name;
    Language language = Language::None;
    bool sound = true;

    // Members go to v by reference, so one template serves both directions. The order of the calls
    // is the order in the written text.
    template <class V>
    void Visit(V& v) {
        v("level", level);
        v("name", name);
        v("language", language);
        v("sound", sound);
    }
};

struct Sign {
    int signDay = 0;
    bool signToday = false;

    template <class V>
    void Visit(V& v) {
        v("signDay", signDay);
        v("signToday", signToday);
    }
};

// A member with its own Visit becomes a nested object and adds its name to the pointer, as in
// /PlayerData/level.
struct Root {
    Player PlayerData;
    Sign SignData;

    template <class V>
    void Visit(V& v) {
        v("PlayerData", PlayerData);
        v("SignData", SignData);
    }
};

struct Everything {
    int i = -7;
    // This is 2^53 + 1, which a double cannot hold: passing through one would give
    // 9007199254740992.
    std::int64_t big = 9007199254740993LL;
    float f = 0.1f;
    double d = 2.5;
    bool b = false;
    std::string s = "s";
    Language e = Language::En;
    std::vector<int> ints{1, 2};
    std::vector<std::string> texts{"a"};
    std::vector<Sign> signs{Sign{3, true}};
    std::vector<std::vector<float>> grid{{1.5f}, {}};
    // std::vector<bool> gives out proxy objects instead of bool references, so code that fills
    // elements by reference does not fit it.
    std::vector<bool> flags{true};

    template <class V>
    void Visit(V& v) {
        v("i", i);
        v("big", big);
        v("f", f);
        v("d", d);
        v("b", b);
        v("s", s);
        v("e", e);
        v("ints", ints);
        v("texts", texts);
        v("signs", signs);
        v("grid", grid);
        v("flags", flags);
    }
};

TEST(JsonRecordTest, WritesDeclarationOrderIndentedFourSpaces) {
    Root root;
    root.PlayerData.level = 3;
    root.PlayerData.name = "Ann";
    root.PlayerData.language = Language::En;
    // Members still at their defaults, such as sound and all of SignData, are written too.
    EXPECT_EQ(json::ToText(root),
              "{\n"
              "    \"PlayerData\": {\n"
              "        \"level\": 3,\n"
              "        \"name\": \"Ann\",\n"
              "        \"language\": 2,\n"
              "        \"sound\": true\n"
              "    },\n"
              "    \"SignData\": {\n"
              "        \"signDay\": 0,\n"
              "        \"signToday\": false\n"
              "    }\n"
              "}");
}

TEST(JsonRecordTest, EveryMemberKindRoundTrips) {
    Everything out;
    out.i = 42;
    out.big = -1234567890123LL;
    out.f = 3.25f;
    out.d = 1e-9;
    out.b = true;
    out.s = "x";
    out.e = Language::Ch;
    out.ints = {5, -6, 7};
    out.texts = {"", "b"};
    out.signs = {Sign{1, false}, Sign{2, true}};
    out.grid = {{}, {0.5f, -2.0f}};
    out.flags = {false, true, true};
    // Each default here differs from the value set in out, so a member that was not read would
    // show. The vectors are replaced, not added to: signs goes from one element to two.
    Everything in{};
    in.ints.clear();
    LogCapture log;
    ASSERT_TRUE(json::FromText(json::ToText(out), in, "everything.json"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(in.i, 42);
    EXPECT_EQ(in.big, -1234567890123LL);
    EXPECT_EQ(in.f, 3.25f);
    // 1e-9 has no exact binary form, so equality needs enough digits in the text to give back the
    // same double.
    EXPECT_EQ(in.d, 1e-9);
    EXPECT_TRUE(in.b);
    EXPECT_EQ(in.s, "x");
    EXPECT_EQ(in.e, Language::Ch);
    EXPECT_EQ(in.ints, (std::vector<int>{5, -6, 7}));
    EXPECT_EQ(in.texts, (std::vector<std::string>{"", "b"}));
    ASSERT_EQ(in.signs.size(), 2u);
    EXPECT_EQ(in.signs[1].signDay, 2);
    EXPECT_TRUE(in.signs[1].signToday);
    EXPECT_EQ(in.grid, (std::vector<std::vector<float>>{{}, {0.5f, -2.0f}}));
    EXPECT_EQ(in.flags, (std::vector<bool>{false, true, true}));
}

TEST(JsonRecordTest, FloatsAreWrittenInTheirShortestForm) {
    Everything e;
    const std::string text = json::ToText(e);
    // Widened to double, 0.1f would print as 0.10000000149011612. The comma in the searched text
    // rules out further digits.
    EXPECT_NE(text.find("\"f\": 0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"big\": 9007199254740993,"), std::string::npos) << text;
}

TEST(JsonRecordTest, AnyWhitespaceMissingAndExtraMembers) {
    Root root;
    root.PlayerData.name = "kept";
    root.SignData.signDay = 9;
    LogCapture log;
    const char* text = "\t{ \"PlayerData\"\r\n:{\"extra\":[1,{\"x\":2}],   \"level\"  :\n\n 5 } ,\"Unknown\":null}  \n";
    EXPECT_TRUE(json::FromText(text, root, "save"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(root.PlayerData.level, 5);
    // An absent member keeps what it held before the call, not its default: "kept" and the 9 below
    // were set above.
    EXPECT_EQ(root.PlayerData.name, "kept");
    EXPECT_TRUE(root.PlayerData.sound);
    EXPECT_EQ(root.SignData.signDay, 9);
}

struct WrongCase {
    const char* Text;
    const char* Pointer;
};

TEST(JsonRecordTest, WrongTypesNameThePointerAndKeepTheDefault) {
    // An int takes neither 2.5 nor 3000000000, which is above 2147483647; they are refused, not
    // rounded or wrapped. In the last case the root itself is wrong, and its place is logged as
    // "/".
    const WrongCase cases[] = {
        {R"({"PlayerData": {"level": "3"}})", "/PlayerData/level"},
        {R"({"PlayerData": {"level": 2.5}})", "/PlayerData/level"},
        {R"({"PlayerData": {"level": 3000000000}})", "/PlayerData/level"},
        {R"({"PlayerData": {"sound": 1}})", "/PlayerData/sound"},
        {R"({"PlayerData": {"name": 7}})", "/PlayerData/name"},
        {R"({"PlayerData": {"language": "En"}})", "/PlayerData/language"},
        {R"({"PlayerData": [1]})", "/PlayerData"},
        {R"({"SignData": {"signToday": null}})", "/SignData/signToday"},
        {R"([1, 2])", "save.json: /:"},
    };
    for (const WrongCase& c : cases) {
        Root root;
        LogCapture log;
        EXPECT_FALSE(json::FromText(c.Text, root, "save.json")) << c.Text;
        // One error per text: PlayerData given as an array is reported once, not again for each
        // member it should hold.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.Text;
        EXPECT_TRUE(log.Contains("save.json")) << log.Lines()[0].Text;
        EXPECT_TRUE(log.Contains(c.Pointer)) << log.Lines()[0].Text;
        EXPECT_EQ(root.PlayerData.level, 1);
        EXPECT_EQ(root.PlayerData.name, "");
        EXPECT_TRUE(root.PlayerData.sound);
        EXPECT_EQ(root.PlayerData.language, Language::None);
    }
}

TEST(JsonRecordTest, OneWrongMemberDoesNotStopTheOthers) {
    Everything e;
    LogCapture log;
    EXPECT_FALSE(json::FromText(R"({"i": true, "s": "read", "ints": [1, "two", 3], "signs": [{"signDay": "x"}]})", e, "cfg"));
    EXPECT_EQ(e.i, -7);
    EXPECT_EQ(e.s, "read");
    // A bad element keeps its place with a fresh value, 0, so the 3 stays at index 2.
    EXPECT_EQ(e.ints, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(e.signs.size(), 1u);
    EXPECT_EQ(e.signs[0].signDay, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains("cfg: /i: expected an integer in range, found boolean true"));
    EXPECT_TRUE(log.Contains("cfg: /ints/1:"));
    EXPECT_TRUE(log.Contains("cfg: /signs/0/signDay:"));
}

TEST(JsonRecordTest, ParseErrorLogsThePositionAndLeavesTheRecord) {
    Root root;
    root.PlayerData.level = 4;
    LogCapture log;
    EXPECT_FALSE(json::FromText("{\n  \"PlayerData\": {\"level\": 9,\n}", root, "BaseJsonData.json"));
    EXPECT_EQ(root.PlayerData.level, 4);
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("BaseJsonData.json: "));
    EXPECT_TRUE(log.Contains("line 3")) << log.Lines()[0].Text;
}

TEST(JsonRecordTest, Utf8TextRoundTrips) {
    Player p;
    // Mixes characters of two, three and four UTF-8 bytes with a quote, a backslash and a tab,
    // which JSON has to escape.
    p.name = "未识别奖励类型：\u00e9 \U0001F68C \"quoted\" \\ tab\t";
    const std::string text = json::ToText(p);
    // Written as UTF-8, not as \u escapes.
    EXPECT_NE(text.find("未识别奖励类型"), std::string::npos);
    Player back;
    ASSERT_TRUE(json::FromText(text, back, "p"));
    EXPECT_EQ(back.name, p.name);
}

} // namespace
