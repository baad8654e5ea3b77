/*
 * Checks which JSON texts the reader accepts and how it reports the others: one reason, with line
 * and column. json::Parse hands the reason back as a string, json::Read logs it behind the name of
 * the source, and json::FromText logs it the same way and leaves the record unfilled.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/JsonRead.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Nested(2) gives "[[0]]".
std::string Nested(int depth, const std::string& inside = "0") { return std::string(depth, '[') + inside + std::string(depth, ']'); }

struct BadText {
    const char* Name;
    std::string Text;
    std::string Why; // the reason, place first (the library may add what it read last)
};

// An overflow is placed at the number's first character, and a text cut short one past its end: 11
// characters give column 12. In the last case x is at column 8, where counting bytes would give
// 12.
TEST(JsonReadTest, EveryBadTextIsOneReasonWithLineAndColumn) {
    // With one bracket per column, the first one too deep is at column 129. The 200 braces are
    // already bad syntax at the second, yet the depth is what gets reported.
    const BadText cases[] = {
        {"number overflow beside a member", "{\"Data\": \"x\", \"n\": 1e400}", "line 1, column 20: number overflow parsing '1e400'"},
        {"overflow on a later line", "{\n  \"a\": [1,\n    -1e999]\n}", "line 3, column 5: number overflow parsing '-1e999'"},
        {"syntax error", "{\n  \"a\": 1,\n  \"b\" 2\n}", "line 3, column 7: syntax error while parsing object separator - unexpected number literal; expected ':'"},
        {"cut short", "{\"a\": [1, 2", "line 1, column 12: syntax error while parsing array - unexpected end of input; expected ']'"},
        {"empty", "", "line 1, column 1: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"nested too deep", Nested(json::MaxDepth + 1), "line 1, column 129: nested deeper than 128 arrays and objects"},
        {"100000 deep", Nested(100000), "line 1, column 129: nested deeper than 128 arrays and objects"},
        {"objects nested too deep", std::string(200, '{'), "line 1, column 129: nested deeper than 128 arrays and objects"},
        {"column counts characters", "[\"校车\", x]", "line 1, column 8: syntax error while parsing value - invalid literal"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string why;
        EXPECT_FALSE(json::Parse(c.Text, why).has_value());
        EXPECT_TRUE(why.starts_with(c.Why)) << why;
    }
}

TEST(JsonReadTest, ReadLogsOneErrorNamingTheSource) {
    LogCapture log;
    EXPECT_FALSE(json::Read("[1e400]", "Configs/Translation.json").has_value());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].Text, "Configs/Translation.json: line 1, column 2: number overflow parsing '1e400'");
}

TEST(JsonReadTest, GoodTextsReadWholeAtTheDepthLimit) {
    std::string why;
    // Exactly MaxDepth arrays still pass. The brackets inside the innermost string must not count,
    // or this text would be refused.
    auto deepest = json::Parse(Nested(json::MaxDepth, "\"[[[[{{{\""), why);
    ASSERT_TRUE(deepest.has_value()) << why;
    const json::Value* inner = &*deepest;
    // Each step enters the single element of one array, so MaxDepth steps end at the string.
    for (int i = 0; i < json::MaxDepth; ++i) inner = &(*inner)[0];
    EXPECT_EQ(*inner, "[[[[{{{");
    // A copy of the deepest accepted document recurses only that deep.
    json::Value copy = *deepest;
    EXPECT_EQ(copy, *deepest);

    // The key holds an escaped quote before a bracket: taking that quote for the end of the string
    // would count the bracket as nesting.
    auto escaped = json::Parse("{\"q\\\"[\": [1, 2.5, true, null, \"\\\\\"]}", why);
    ASSERT_TRUE(escaped.has_value()) << why;
    EXPECT_EQ(escaped->dump(), "{\"q\\\"[\":[1,2.5,true,null,\"\\\\\"]}");
    // Members keep the file's order.
    EXPECT_EQ(json::Parse("{\"b\": 1, \"a\": 2}", why)->begin().key(), "b");
}

struct Small {
    int level = 1;
    template <class V>
    void Visit(V& v) { v("level", level); }
};

TEST(JsonReadTest, RecordsReadThroughTheSameDoor) {
    LogCapture log;
    Small small;
    // The text fails to parse before any member is filled, so level keeps its 1.
    EXPECT_FALSE(json::FromText("{\"level\": 1e400}", small, "save"));
    EXPECT_EQ(small.level, 1);
    EXPECT_TRUE(log.Contains("save: line 1, column 11: number overflow parsing '1e400'"));
    EXPECT_FALSE(json::FromText(Nested(5000), small, "deep"));
    EXPECT_TRUE(log.Contains("deep: line 1, column 129: nested deeper than 128"));
}

} // namespace
