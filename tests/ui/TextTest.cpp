/*
 * Follows text from UTF-8 bytes to placed lines: decoding, measuring, wrapping, alignment,
 * truncation and the choice of font. The expected sizes come from FixedFont, so they can be worked
 * out by hand as 10 per codepoint and 25 per line at size 20. The Label tests use one rectangle
 * outside any canvas and change its size, text or modes between checks, so results must follow the
 * latest values. The last test uses UiWorld instead, because a default font comes from a canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using namespace engine;
using namespace uitest;

namespace {

const std::string chinese = "你好世界";  // four codepoints, twelve bytes

TEST(Utf8Text, DecodesCodepointsNotBytes) {
    EXPECT_EQ(chinese.size(), 12u);
    EXPECT_EQ(Utf8::Decode(chinese), U"你好世界");
    EXPECT_EQ(Utf8::Decode("Level 2"), U"Level 2");
    // The payload bits of the four bytes join into one codepoint: 0x1F000 + 0x680 + 0xC = 0x1F68C.
    EXPECT_EQ(Utf8::Decode("\xF0\x9F\x9A\x8C"), std::u32string(1, U'\U0001F68C'));
    EXPECT_EQ(Utf8::Encode(Utf8::Decode("背景音乐 ok")), "背景音乐 ok");
}

// A sequence that starts correctly but is cut short becomes one replacement character, so E4 BD
// gives one. Bytes that can never start a valid sequence are replaced one by one: C0 AF gives two,
// and ED A0 80 gives three because A0 may not follow ED.
TEST(Utf8Text, MalformedBytesBecomeReplacementCharacters) {
    // Literals are split before a following b because b is a hex digit: "\x80b" would be read as a
    // single escape.
    const struct {
        const char* Name;
        std::string Bytes;
        std::u32string Codepoints;
    } cases[] = {
        {"lone continuation", "a\x80" "b", U"a\uFFFDb"},
        {"cut sequence", "a\xE4\xBD", U"a\uFFFD"},
        {"cut sequence before text", "\xE4\xBD" "b", U"\uFFFDb"},
        {"overlong", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"past the last plane", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"four bytes", "\xF0\x9F\x9A\x8C", U"\U0001F68C"},
        {"invalid lead", "\xFF" "x", U"\uFFFDx"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8::Decode(c.Bytes), c.Codepoints) << c.Name;
}

class Label : public ::testing::Test {
protected:
    Label() {
        // Without a parent there is no canvas to lend a default font, so the label has only the
        // font set here. The centred anchors and pivot put the box around the origin.
        rect = AddRect(world, "Label", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
        text = rect->GetNode().AddComponent<Text>();
        text->SetFont(font);
        text->FontSize = 20;  // 10 per glyph, 25 per line
    }
    std::vector<std::u32string> LineTexts() {
        std::vector<std::u32string> out;
        // Start and Length count codepoints, so the text is decoded before it is cut; the same
        // offsets in the UTF-8 string would split characters. An empty last line may start right
        // at the end, which substr allows.
        std::u32string all = Utf8::Decode(text->GetText());
        for (const TextLine& l : text->Lines()) out.push_back(all.substr(l.Start, l.Length));
        return out;
    }

    World world;
    std::shared_ptr<FixedFont> font = std::make_shared<FixedFont>();
    // This and text point into the world and are valid only while it lives.
    RectTransform* rect;
    Text* text;
};

// Seven codepoints give 7 * 10 = 70 and the four Chinese ones 40, where counting bytes would give
// 120. Empty text has no height at all, not one line of 25.
TEST_F(Label, MeasuresLatinAndChineseByCodepoint) {
    text->SetText("Level 1");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 70);
    text->SetText(chinese);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 40);
    text->SetText("0/4");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 30);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 25);
    text->SetText("");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 0);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 0);
}

// A blank stays on the line it ends but does not count toward the width: at 80, "aaa bbb "
// measures 70 and fits, while adding ccc would make 110. The limit is inclusive, as six glyphs
// fill exactly 60 in the mixed case. A final newline opens one more, empty line.
TEST_F(Label, WrapsAtTheRectangleWidth) {
    const struct {
        const char* Name;
        float Width;
        std::string Text;
        std::vector<std::u32string> Lines;
    } cases[] = {
        {"fits", 200, "aaa bbb ccc", {U"aaa bbb ccc"}},
        {"breaks after blanks", 65, "aaa bbb ccc", {U"aaa ", U"bbb ", U"ccc"}},
        {"two words a line", 80, "aaa bbb ccc", {U"aaa bbb ", U"ccc"}},
        {"a long word is cut", 35, "abcdefghij", {U"abc", U"def", U"ghi", U"j"}},
        {"chinese breaks between characters", 45, "你好世界你好", {U"你好世界", U"你好"}},
        {"mixed", 60, "Hi 你好世界", {U"Hi 你好世", U"界"}},
        {"newlines", 200, "a\nbb\n", {U"a", U"bb", U""}},
    };
    for (const auto& c : cases) {
        // The anchors coincide, so the size delta is the rectangle's actual size.
        rect->SetSizeDelta({c.Width, 100});
        text->SetText(c.Text);
        EXPECT_EQ(LineTexts(), c.Lines) << c.Name;
    }
    rect->SetSizeDelta({65, 100});
    text->SetText("aaa bbb ccc");
    for (const TextLine& line : text->Lines()) EXPECT_FLOAT_EQ(line.Width, 30) << "trailing blanks are not measured";
    // Three wrapped lines of 25 make 75, while the width below is all eleven glyphs on one line.
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 75);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 110) << "the preferred width does not wrap";

    // A plain field with no setter to signal the change, yet the next Lines call must already
    // reflect it.
    text->HorizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(LineTexts().size(), 1u);
}

TEST_F(Label, AlignmentPlacesTheLines) {
    text->SetText("abcde");  // 50 wide, one line of 25 in a 200 x 100 box from (-100, -50)
    // The baseline lies one ascent below the top of the line. UpperLeft: 50 - 20 = 30.
    // MiddleRight: x is 100 - 50 = 50, the centred line's top is 12.5, and 12.5 - 20 = -7.5.
    // LowerLeft: the top is -50 + 25 = -25, so the baseline is -45.
    const struct {
        TextAnchor Anchor;
        Vec2 Origin;  // pen start on the baseline; ascent is 20
    } cases[] = {
        {TextAnchor::UpperLeft, {-100, 30}},
        {TextAnchor::UpperCenter, {-25, 30}},
        {TextAnchor::MiddleRight, {50, -7.5f}},
        {TextAnchor::LowerLeft, {-100, -45}},
        {TextAnchor::LowerCenter, {-25, -45}},
    };
    for (const auto& c : cases) {
        text->Alignment = c.Anchor;
        TextLayout layout = text->Layout();
        ASSERT_EQ(layout.Origins.size(), 1u);
        EXPECT_NEAR(layout.Origins[0].x, c.Origin.x, 1e-4) << static_cast<int>(c.Anchor);
        EXPECT_NEAR(layout.Origins[0].y, c.Origin.y, 1e-4) << static_cast<int>(c.Anchor);
    }
}

// Each word fills the width of 30, making three lines. Two take 50 of the 60 available and a third
// would need 75, so it is dropped whole unless overflow is allowed.
TEST_F(Label, TruncatesLinesThatDoNotFitVertically) {
    rect->SetSizeDelta({30, 60});
    text->SetText("aaa bbb ccc");
    EXPECT_EQ(text->Layout().Lines.size(), 2u);
    text->VerticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(text->Layout().Lines.size(), 3u);
}

TEST_F(Label, NoFontMeasuresNothing) {
    text->SetFont(nullptr);
    text->SetText("Level 1");
    EXPECT_EQ(text->PreferredWidth(), 0);
    EXPECT_TRUE(text->Lines().empty());
    EXPECT_TRUE(text->Layout().Origins.empty());
}

} // namespace

namespace {

// A label that names no font draws with its canvas's default, so no label is silently empty.
TEST_F(UiWorld, ALabelWithoutAFontUsesItsCanvassDefault) {
    RectTransform* rect = AddRect(world, "Caption", canvasNode, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    Text* text = rect->GetNode().AddComponent<Text>();
    text->SetText("Level 1");
    text->FontSize = 20;
    EXPECT_EQ(text->DrawnFont(), nullptr);
    EXPECT_TRUE(text->Layout().Lines.empty()) << "nothing to measure with";
    auto font = std::make_shared<FixedFont>();
    // Set after the label was already laid out as empty, so that earlier result must not be kept.
    canvas->DefaultFont = font;
    EXPECT_EQ(text->DrawnFont(), font.get());
    ASSERT_EQ(text->Layout().Lines.size(), 1u);
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 70);
    // A font of its own wins.
    auto own = std::make_shared<FixedFont>();
    text->SetFont(own);
    // Both fonts measure alike, so only the pointer shows which one is used.
    EXPECT_EQ(text->DrawnFont(), own.get());
}

} // namespace
