#pragma once
// A text label: UTF-8 text in a font at a size, aligned to one of nine places of its
// rectangle, wrapped at the rectangle's width or left to overflow. Measured by codepoint.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr const char* Names[] = {"Wrap", "Overflow"};
};
template <>
struct EnumNames<VerticalWrapMode> {
    static constexpr const char* Names[] = {"Truncate", "Overflow"};
};

// One laid-out line: a run of codepoints of the decoded text and its width (trailing blanks
// not counted).
struct TextLine {
    size_t Start = 0;
    size_t Length = 0;
    float Width = 0;
};

struct TextLayout {
    std::u32string Codepoints;
    std::vector<TextLine> Lines;
    // Where each line's pen starts: on its baseline, in the rectangle's local space.
    std::vector<Vec2> Origins;
    float LineStep = 0;
};

class Text final : public Graphic, public LayoutProvider {
public:
    ENGINE_COMPONENT(Text)

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
    const std::shared_ptr<Font>& GetFont() const { return font; }
    void SetFont(std::shared_ptr<Font> value) { font = std::move(value); }
    // The font the label is measured and drawn with: its own, else its canvas's default;
    // none only when neither names one.
    const Font* DrawnFont() const;

    int FontSize = 14;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode VerticalOverflow = VerticalWrapMode::Truncate;
    // Multiplies the font's line height.
    float LineSpacing = 1;
    // A drop shadow drawn under the glyphs (none while transparent), offset in the label's units.
    Color ShadowColor{0, 0, 0, 0};
    Vec2 ShadowOffset{3, -3};

    // The lines as drawn: wrapped at the rectangle's width when wrapping is on.
    std::vector<TextLine> Lines() const;
    // Lines placed in the rectangle by the alignment (vertical truncation applied).
    TextLayout Layout() const;
    // The widest line when nothing wraps; no font measures 0.
    float PreferredWidth() const;
    // The height of the lines as wrapped at the rectangle's width.
    float PreferredHeight() const;

    // Width of a run of codepoints: advances plus kerning.
    static float MeasureLine(const Font& font, std::u32string_view codepoints, float size);
    // Breaks text into lines at newlines and, with a positive maxWidth, where a line would
    // grow wider: after blanks, around CJK characters, or inside a word too long for a line.
    static std::vector<TextLine> BreakLines(const Font& font, std::u32string_view codepoints, float size, float maxWidth);

    float PreferredSize(int axis) const override { return axis == 0 ? PreferredWidth() : PreferredHeight(); }

    static void RegisterType();

private:
    float WrapWidth() const;

    std::string text;
    std::shared_ptr<Font> font;
};

} // namespace engine
