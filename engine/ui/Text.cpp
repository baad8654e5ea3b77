/*
 * Turns UTF-8 text into codepoints, breaks them into lines and finds where each line's pen starts.
 * Drawing layout and preferred sizes share BreakLines, so they agree on where lines end; they
 * differ in the width they pass, where 0 means no wrapping. Lines are index ranges into the
 * decoded text, which is why Layout returns the codepoints with them. Nothing is cached: each call
 * decodes and measures again, and without a font the results are empty or 0.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces: a line may break between any two of their characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

TextLine MakeLine(const Font& font, std::u32string_view all, size_t start, size_t end, float size) {
    // The line's length still counts its trailing blanks; only the measured width leaves them out,
    // so they do not push centred or right-aligned text aside.
    size_t visible = end;
    while (visible > start && IsBlank(all[visible - 1])) --visible;
    return {start, end - start, Text::MeasureLine(font, all.substr(start, visible - start), size)};
}

} // namespace

float Text::MeasureLine(const Font& font, std::u32string_view cps, float size) {
    float width = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        width += font.Advance(cps[i], size);
        if (i > 0) width += font.Kerning(cps[i - 1], cps[i], size);
    }
    return width;
}

std::vector<TextLine> Text::BreakLines(const Font& font, std::u32string_view cps, float size, float maxWidth) {
    std::vector<TextLine> lines;
    if (cps.empty()) return lines;
    bool wrap = maxWidth > 0;
    size_t paragraph = 0;
    // The end position itself is a valid paragraph start, so a final newline adds an empty line:
    // "a\n" gives two lines.
    while (paragraph <= cps.size()) {
        size_t end = cps.find(U'\n', paragraph);
        if (end == std::u32string_view::npos) end = cps.size();
        size_t pos = paragraph;
        while (true) {
            float width = 0;
            size_t j = pos;
            size_t breakAfter = std::u32string_view::npos;
            // The first character is taken whatever its width, so every line advances even when
            // maxWidth is narrower than one glyph.
            for (; j < end; ++j) {
                float advance = font.Advance(cps[j], size) + (j > pos ? font.Kerning(cps[j - 1], cps[j], size) : 0);
                // Blanks may hang past the edge; they are not drawn at a line's end.
                if (wrap && j > pos && !IsBlank(cps[j]) && width + advance > maxWidth + 1e-3f) break;
                width += advance;
                if (IsBlank(cps[j]) || IsCjk(cps[j])) breakAfter = j + 1;
            }
            if (j >= end) {
                lines.push_back(MakeLine(font, cps, pos, end, size));
                break;
            }
            size_t cut = j;
            // Inside a word the cut goes back to the last break point. With ten units a character
            // and room for 50, "ab cde" overflows at "e" and is cut after the blank, giving "ab "
            // and "cde". Without a break point the word is split at the overflow, and next to a
            // CJK character the cut stays there too.
            if (!IsCjk(cps[j]) && !IsCjk(cps[j - 1]) && breakAfter != std::u32string_view::npos && breakAfter > pos)
                cut = breakAfter;
            lines.push_back(MakeLine(font, cps, pos, cut, size));
            pos = cut;
            while (pos < end && IsBlank(cps[pos])) ++pos;
            if (pos >= end) break;
        }
        paragraph = end + 1;
    }
    return lines;
}

float Text::WrapWidth() const {
    if (HorizontalOverflow != HorizontalWrapMode::Wrap) return 0;
    RectTransform* rect = Rect();
    // A label without a rectangle (or of no width) does not wrap.
    return rect ? std::max(rect->Rect().Width, 0.0f) : 0;
}

const Font* Text::DrawnFont() const {
    if (font) return font.get();
    Canvas* canvas = GetCanvas();
    if (!canvas) return nullptr;
    if (canvas->DefaultFont) return canvas->DefaultFont.get();
    // The root canvas is asked last, so a nested canvas can override its font. The returned
    // pointer does not own the font; the label or canvas it came from does.
    Canvas* root = canvas->RootCanvas();
    return root && root->DefaultFont ? root->DefaultFont.get() : nullptr;
}

std::vector<TextLine> Text::Lines() const {
    const Font* face = DrawnFont();
    if (!face) return {};
    return BreakLines(*face, Utf8::Decode(text), static_cast<float>(FontSize), WrapWidth());
}

TextLayout Text::Layout() const {
    TextLayout layout;
    const Font* face = DrawnFont();
    if (!face) return layout;
    float size = static_cast<float>(FontSize);
    layout.Codepoints = Utf8::Decode(text);
    layout.Lines = BreakLines(*face, layout.Codepoints, size, WrapWidth());
    layout.LineStep = face->LineHeight(size) * LineSpacing;
    RectTransform* rect = Rect();
    Rectangle box = rect ? rect->Rect() : Rectangle{};
    if (VerticalOverflow == VerticalWrapMode::Truncate && rect && layout.LineStep > 0) {
        // A height of 50 with a step of 16 keeps 3 lines, and a box lower than one step keeps
        // none. The small margin stops rounding from dropping a line that fits exactly.
        auto fit = static_cast<size_t>(std::floor((box.Height + 1e-3f) / layout.LineStep));
        if (layout.Lines.size() > fit) layout.Lines.resize(fit);
    }
    float total = layout.LineStep * static_cast<float>(layout.Lines.size());
    // The fraction is the share of spare height left above the block: 60 spare units at 0.5 put 30
    // above. When the lines are taller than the box the spare is negative and they spill out by
    // the same shares.
    float top = box.Y + box.Height - (box.Height - total) * VerticalFractionFromTop(Alignment);
    float ascent = face->Ascent(size);
    for (size_t i = 0; i < layout.Lines.size(); ++i) {
        float x = box.X + (box.Width - layout.Lines[i].Width) * HorizontalFraction(Alignment);
        // With y up, each line lies one step lower, and its baseline is one ascent below the
        // line's top.
        layout.Origins.push_back({x, top - layout.LineStep * static_cast<float>(i) - ascent});
    }
    return layout;
}

float Text::PreferredWidth() const {
    const Font* face = DrawnFont();
    if (!face) return 0;
    float widest = 0;
    // Zero width keeps the answer independent of the rectangle's present size; newlines still
    // separate lines.
    for (const TextLine& line : BreakLines(*face, Utf8::Decode(text), static_cast<float>(FontSize), 0))
        widest = std::max(widest, line.Width);
    return widest;
}

float Text::PreferredHeight() const {
    const Font* face = DrawnFont();
    if (!face) return 0;
    // Counts the lines before truncation, so a box that is too low still reports the full height.
    // The count depends on the current width when wrapping, so the width must be settled first.
    return static_cast<float>(Lines().size()) * face->LineHeight(static_cast<float>(FontSize)) * LineSpacing;
}

void Text::RegisterType() {
    ComponentRegistry::Register<Text>("Text")
        .Property<Color>("color", &Graphic::GetColor, &Graphic::SetColor)
        .Field<bool>("raycastTarget", &Text::RaycastTarget)
        .Property<std::string>("text", &Text::GetText, &Text::SetText)
        .Property<std::shared_ptr<Font>>("font", &Text::GetFont, &Text::SetFont)
        .Field("fontSize", &Text::FontSize)
        .Field("alignment", &Text::Alignment)
        .Field("horizontalOverflow", &Text::HorizontalOverflow)
        .Field("verticalOverflow", &Text::VerticalOverflow)
        .Field("lineSpacing", &Text::LineSpacing)
        .Field("shadowColor", &Text::ShadowColor)
        .Field("shadowOffset", &Text::ShadowOffset);
}

} // namespace engine
