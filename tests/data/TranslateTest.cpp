#include <gtest/gtest.h>

#include "data/Localisation.h"
#include "engine/core/Log.h"

using namespace Frame;

namespace {

const Translations Table{{{"开始", "Start"}, {"重新开始", "Restart"}, {"开始", "Go"}, {"第{0}关", "Level {0}"}, {"金币", "Coins"}}};

struct TranslateCase {
    Language Current;
    const char* Text;
    const char* Shown;
};

class TranslateRows : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateRows, ByExactTextOfTheOtherColumn) {
    EXPECT_EQ(Translate(Table, GetParam().Current, GetParam().Text), GetParam().Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TranslateRows,
    ::testing::Values(TranslateCase{Language::En, "开始", "Start"}, TranslateCase{Language::En, "Start", "Start"},
                      TranslateCase{Language::Ch, "Start", "开始"}, TranslateCase{Language::Ch, "Go", "开始"},
                      TranslateCase{Language::None, "Restart", "重新开始"}, TranslateCase{Language::Ch, "开始", "开始"},
                      TranslateCase{Language::En, "开始 ", "开始 "}, TranslateCase{Language::Ch, "start", "start"},
                      TranslateCase{static_cast<Language>(7), "Start", "开始"}, TranslateCase{Language::En, "", ""}));

TEST(FormatText, FillsPositionalPlaceholders) {
    EXPECT_EQ(FormatText("{1} of {0}, {1}!", {std::int32_t{4}, std::string("two")}), "two of 4, two!");
    EXPECT_EQ(FormatText("{0} {1} {2} {3}", {2.5f, 3.0, std::int64_t{-9'000'000'000}, true}), "2.5 3 -9000000000 True");
    EXPECT_EQ(FormatText("{{0}} is {0}", {std::int32_t{1}}), "{0} is 1");
    EXPECT_EQ(FormatText("no placeholders", {}), "no placeholders");
}

TEST(FormatText, APlaceholderWithoutItsArgumentStaysAsWritten) {
    for (const char* pattern : {"{1}", "{x}", "{0", "{}"}) {
        engine::LogCapture log;
        EXPECT_EQ(FormatText(pattern, {std::int32_t{5}}), pattern);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << pattern;
    }
}

} // namespace
