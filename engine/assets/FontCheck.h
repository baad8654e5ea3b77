#pragma once
// The checks a font file passes before stb_truetype reads it. stb reads fonts without bounds
// (its own words: "no range checking"), so a truncated or damaged file would crash it; these
// walk every structure stb reads, the way it reads them, and name what is wrong. The CFF
// buffers stb keeps are bounded too (ClampFontBuffers). See docs/outside-input.md.

#include <cstdint>
#include <string>
#include <string_view>

struct stbtt_fontinfo;

namespace engine::fontcheck {

// A single font or a collection: the number of faces, or false with `why`.
bool CheckFile(std::string_view bytes, int& faces, std::string& why);

// The face at `offset` (from stbtt_GetFontOffsetForIndex): tables, character map, metrics,
// outlines (TrueType glyphs or CFF), kerning (kern, GPOS pair adjustments) and names.
bool CheckFace(std::string_view bytes, std::uint32_t offset, std::string& why);

// The number of glyphs of a checked face (its maxp); glyph indices at or above it are none.
int GlyphCount(std::string_view bytes, std::uint32_t offset);

// After stbtt_InitFont on a checked face: stb sizes its CFF buffers at 512 MB whatever the
// file; this cuts each one at the CFF table's end, so every later read stays inside.
void ClampFontBuffers(stbtt_fontinfo& info, std::string_view bytes, std::uint32_t offset);

} // namespace engine::fontcheck
