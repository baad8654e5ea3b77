/*
 * Checks Translate against a small fixed table: text found in the column of the other language is
 * replaced by its partner in the same row, and text without a match comes back unchanged.
 */
#include <gtest/gtest.h>

#include "data/Localisation.h"
#include "engine/core/Log.h"

using namespace Frame;

namespace {

// 开始 stands in two rows on purpose: going to English the first row wins and gives Start, while
// Start and Go both lead back to 开始.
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

// None and the undefined value 7 behave like Ch. A trailing space or a different case is enough to
// prevent a match.
INSTANTIATE_TEST_SUITE_P(
    Rows, TranslateRows,
    ::testing::Values(TranslateCase{Language::En, "开始", "Start"}, TranslateCase{Language::En, "Start", "Start"},
                      TranslateCase{Language::Ch, "Start", "开始"}, TranslateCase{Language::Ch, "Go", "开始"},
                      TranslateCase{Language::None, "Restart", "重新开始"}, TranslateCase{Language::Ch, "开始", "开始"},
                      TranslateCase{Language::En, "开始 ", "开始 "}, TranslateCase{Language::Ch, "start", "start"},
                      TranslateCase{static_cast<Language>(7), "Start", "开始"}, TranslateCase{Language::En, "", ""}));

} // namespace
