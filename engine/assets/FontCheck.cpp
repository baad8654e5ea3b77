/*
 * Walks the big-endian tables of a font held in memory and refuses it with a readable reason at
 * the first structure that does not fit. CheckFile tells a single font from a collection and
 * counts the faces; CheckFace then proves that one face's table directory fits the file, and hands
 * each table to its own checker as a Span. Checkers share no state beyond the bytes and the `why`
 * string, which is written on failure. GlyphCount and ClampFontBuffers read the directory without
 * checking it again, so they belong after a CheckFace that returned true, the latter also after
 * stb has filled in its font info.
 */
#include "engine/assets/FontCheck.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <stb_truetype.h>

namespace engine::fontcheck {

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// A range of the file; reads outside it are refused, never made.
struct Span {
    const unsigned char* Data = nullptr;
    u64 Size = 0;

    // Subtracting instead of adding keeps a huge `at` or `count` from wrapping round to a small
    // sum. With Size 10, Has(8, 2) holds because 2 <= 10 - 8, while Has(8, 3) fails; Has(10, 0)
    // holds, so an empty range at the very end is accepted.
    bool Has(u64 at, u64 count) const { return at <= Size && count <= Size - at; }
    // The number readers do no bounds check of their own: a caller must have asked Has for these
    // bytes first. They put the bytes together by hand, so the result depends neither on the
    // machine's byte order nor on alignment.
    unsigned U8(u64 at) const { return Data[at]; }
    unsigned U16(u64 at) const { return static_cast<unsigned>(Data[at] << 8 | Data[at + 1]); }
    int S16(u64 at) const { return static_cast<std::int16_t>(U16(at)); }
    u32 U32(u64 at) const { return u32(Data[at]) << 24 | u32(Data[at + 1]) << 16 | u32(Data[at + 2]) << 8 | u32(Data[at + 3]); }
    // A range that does not fit gives an empty span, so a later Has with a count above zero fails
    // on it instead of reaching outside.
    Span Sub(u64 at, u64 count) const { return Has(at, count) ? Span{Data + at, count} : Span{}; }
};

// Borrows the caller's bytes without copying; each Span cut from this one points into the same
// memory and must not outlive it.
Span Whole(std::string_view bytes) { return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}; }

// Returns false in each case, so a checker can set the reason and leave in one statement. `what`
// is taken by value, which lets a caller build the new text out of the old `why`.
bool Fail(std::string& why, std::string what) {
    why = std::move(what);
    return false;
}

bool IsFontTag(const Span& file, u64 at) {
    if (!file.Has(at, 4)) return false;
    const u32 tag = file.U32(at);
    // TrueType 1.0, "true", "typ1", "OTTO" (CFF): the tags stb accepts.
    return tag == 0x00010000 || tag == 0x74727565 || tag == 0x74797031 || tag == 0x4F54544F || tag == 0x31000000;
}

// The first table with this tag, as stb finds it (the first record wins), within the file.
struct Tables {
    // The whole file, not just the face: table offsets count from the start of the file, in a
    // collection too.
    Span File;
    u64 Face = 0;
    // Number of directory records. Find reads them unchecked, so the directory must already be
    // known to lie in the file.
    unsigned Count = 0;

    std::optional<Span> Find(const char* tag, u64* offset = nullptr) const {
        const u32 wanted = u32(static_cast<unsigned char>(tag[0])) << 24 | u32(static_cast<unsigned char>(tag[1])) << 16 |
                           u32(static_cast<unsigned char>(tag[2])) << 8 | u32(static_cast<unsigned char>(tag[3]));
        for (unsigned i = 0; i < Count; ++i) {
            // Records of 16 bytes follow the face's 12-byte header, with the tag first, the offset
            // at 8 and the length at 12. For a face at 0, record 2 starts at 12 + 32 = 44 and its
            // offset is read at 52.
            const u64 record = Face + 12 + 16 * u64(i);
            if (File.U32(record) != wanted) continue;
            const u64 at = File.U32(record + 8), length = File.U32(record + 12);
            if (offset) *offset = at;
            // A record whose range leaves the file still counts as found, but with an empty span;
            // only a missing tag gives nullopt.
            return File.Sub(at, length);
        }
        return std::nullopt;
    }
};

bool CheckCmap(const Span& cmap, std::string& why) {
    if (!cmap.Has(0, 4)) return Fail(why, "the character map (cmap) is cut short");
    const unsigned count = cmap.U16(2);
    if (!cmap.Has(4, 8 * u64(count))) return Fail(why, "the character map lists more encodings than it holds");
    std::optional<u64> chosen;
    // stb takes the last Unicode encoding it understands.
    for (unsigned i = 0; i < count; ++i) {
        const u64 record = 4 + 8 * u64(i);
        const unsigned platform = cmap.U16(record), encoding = cmap.U16(record + 2);
        if ((platform == STBTT_PLATFORM_ID_MICROSOFT && (encoding == STBTT_MS_EID_UNICODE_BMP || encoding == STBTT_MS_EID_UNICODE_FULL)) ||
            platform == STBTT_PLATFORM_ID_UNICODE) {
            // Overwritten by each later match, so the last one wins. The value is an offset from
            // the start of cmap.
            chosen = cmap.U32(record + 4);
        }
    }
    if (!chosen) return Fail(why, "the character map has no Unicode encoding");
    const u64 at = *chosen;
    if (!cmap.Has(at, 14)) return Fail(why, "the Unicode character map lies outside its table");
    // The subtable's span runs to the end of cmap, not to the length the subtable claims, so the
    // checks below measure against what is really there.
    const Span table = cmap.Sub(at, cmap.Size - at);
    const unsigned format = table.U16(0);
    switch (format) {
    case 0:
        // The length stored at 2 includes the 6 bytes of header, so a smaller value would leave a
        // negative number of entries.
        if (table.U16(2) < 6 || !table.Has(0, table.U16(2))) return Fail(why, "the byte character map is cut short");
        return true;
    case 6:
        if (!table.Has(10, 2 * u64(table.U16(8)))) return Fail(why, "the trimmed character map is cut short");
        return true;
    case 4: {
        // The field holds twice the segment count, hence the division and the refusal of odd
        // values.
        const unsigned segments = table.U16(6) / 2;
        if (segments == 0 || table.U16(6) % 2 != 0) return Fail(why, "the segment character map has no segments");
        // 14 bytes of header, four arrays of two bytes per segment and two bytes of padding after
        // the first array: 16 + 8 * segments.
        if (!table.Has(0, 16 + 8 * u64(segments))) return Fail(why, "the segment character map is cut short");
        // stb's search trusts these three; they must be the values they are defined to be.
        unsigned power = 1, log = 0;
        // Finds the largest power of two not above the segment count, and its logarithm. For 39
        // segments this ends at power 32 and log 5, so the three fields must read 64, 5 and 78 -
        // 64 = 14.
        while (power * 2 <= segments) {
            power *= 2;
            ++log;
        }
        if (table.U16(8) != 2 * power || table.U16(10) != log || table.U16(12) != 2 * segments - 2 * power)
            return Fail(why, "the segment character map's search fields are wrong");
        // Start positions of three of the four arrays; the glyph deltas between `starts` and
        // `ranges` are not needed here. With 39 segments the arrays begin at 14, 94 and 250.
        const u64 ends = 14, starts = 16 + 2 * u64(segments), ranges = 16 + 6 * u64(segments);
        for (unsigned i = 0; i < segments; ++i) {
            const unsigned end = table.U16(ends + 2 * i), start = table.U16(starts + 2 * i), range = table.U16(ranges + 2 * i);
            // A range of 0 means the glyph comes from the delta alone, with no array to look into,
            // and a segment whose start lies above its end matches no character.
            if (range == 0 || start > end) continue;
            // The glyph array entry of the segment's last character must be in the table.
            if (!table.Has(ranges + 2 * u64(i) + range + 2 * u64(end - start), 2))
                return Fail(why, "a segment of the character map points outside it");
        }
        return true;
    }
    case 12:
    case 13:
        if (!table.Has(16, 12 * u64(table.U32(12)))) return Fail(why, "the character map's groups are cut short");
        return true;
    default:
        return Fail(why, "character map format " + std::to_string(format) + " is not read");
    }
}

// One TrueType glyph's bytes as stb reads them; composites are listed for the cycle check.
bool CheckGlyph(const Span& glyph, unsigned glyphs, std::vector<unsigned>& parts, std::string& why) {
    if (!glyph.Has(0, 10)) return Fail(why, "a glyph is shorter than its header");
    const int contours = glyph.S16(0);
    if (contours > 0) {
        const u64 endPoints = 10;
        // The two bytes beyond the contour ends are the instruction length, read further down to
        // find the flags.
        if (!glyph.Has(endPoints, 2 * u64(contours) + 2)) return Fail(why, "a glyph's contours are cut short");
        // Contour ends are the indices of last points, so the final end plus one is the number of
        // points.
        const u64 points = 1 + u64(glyph.U16(endPoints + 2 * u64(contours - 1)));
        // stb walks contours by these ends: they must rise, or it steps past its points.
        for (int c = 1; c < contours; ++c) {
            if (glyph.U16(endPoints + 2 * u64(c)) <= glyph.U16(endPoints + 2 * u64(c - 1))) return Fail(why, "a glyph's contours are out of order");
        }
        // A last contour of one point: stb looks at the point after it, so it must be on the curve.
        const bool lonelyLast = contours == 1 ? points == 1 : glyph.U16(endPoints + 2 * u64(contours - 2)) + 2 == points;
        u64 at = endPoints + 2 * u64(contours);
        // May step past the glyph when the instruction length is too large; the Has before the
        // first flag catches that.
        at += 2 + glyph.U16(at); // instructions
        u64 xBytes = 0, yBytes = 0;
        unsigned flags = 0, repeat = 0;
        // Flags are run-length packed, and the size of the coordinates is known only once each
        // point's flag has been seen. The bytes 9 and 3 describe four points (one plus three
        // repeats), each with a two-byte x and a two-byte y, so they add 8 to both sums.
        for (u64 i = 0; i < points; ++i) {
            if (repeat == 0) {
                if (!glyph.Has(at, 1)) return Fail(why, "a glyph's flags are cut short");
                flags = glyph.U8(at++);
                if (flags & 8) {
                    if (!glyph.Has(at, 1)) return Fail(why, "a glyph's flags are cut short");
                    repeat = glyph.U8(at++);
                }
            } else {
                --repeat;
            }
            if (i + 1 == points && lonelyLast && !(flags & 1)) return Fail(why, "a glyph ends with a contour of one point off the curve");
            // Bit 2 means a one-byte x. Without it, bit 16 means x is unchanged and takes no
            // bytes; otherwise x takes two. The next line does the same for y with bits 4 and 32.
            xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
            yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
        }
        if (!glyph.Has(at, xBytes + yBytes)) return Fail(why, "a glyph's points are cut short");
        return true;
    }
    // No contours means nothing to draw and nothing more to read; a negative count marks a
    // composite.
    if (contours == 0) return true;
    // A composite: its parts, each placed by an offset (stb reads no other kind).
    u64 at = 10;
    for (bool more = true; more;) {
        if (!glyph.Has(at, 4)) return Fail(why, "a composite glyph is cut short");
        const unsigned flags = glyph.U16(at), part = glyph.U16(at + 2);
        at += 4;
        if (!(flags & 2)) return Fail(why, "a composite glyph places a part by points, which is not read");
        // Bit 1 makes the two offsets words rather than bytes. The next line skips the optional
        // transform: one scale (2 bytes), separate x and y scales (4) or a 2 by 2 matrix (8).
        at += (flags & 1) ? 4 : 2;
        at += (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
        if (!glyph.Has(0, at)) return Fail(why, "a composite glyph is cut short");
        // The cycle check in CheckGlyf uses these numbers as indices into vectors of `glyphs`
        // entries, so a part outside the font must not get into the list.
        if (part < glyphs) parts.push_back(part);
        more = flags & 32;
    }
    return true;
}

bool CheckGlyf(const Tables& tables, const Span& head, unsigned glyphs, std::string& why) {
    const auto loca = tables.Find("loca");
    const auto glyf = tables.Find("glyf");
    if (!loca || !glyf) return Fail(why, "the glyph tables (loca, glyf) lie outside the file");
    // CheckFace has already made sure that head is at least 54 bytes long, which covers this read.
    const unsigned format = head.U16(50);
    if (format > 1) return Fail(why, "glyph index format " + std::to_string(format) + " is not read");
    const u64 step = format == 0 ? 2 : 4;
    // The index has one entry more than there are glyphs: glyph i ends where glyph i + 1 begins,
    // and the extra entry ends the last one.
    if (!loca->Has(0, step * (u64(glyphs) + 1))) return Fail(why, "the glyph index (loca) is shorter than the glyph count");
    // The short format stores offsets halved, so a stored 50 means byte 100; the long format
    // stores them as they are.
    auto offsetOf = [&](unsigned i) { return format == 0 ? u64(loca->U16(2 * u64(i))) * 2 : u64(loca->U32(4 * u64(i))); };
    std::vector<std::vector<unsigned>> parts(glyphs);
    for (unsigned i = 0; i < glyphs; ++i) {
        const u64 from = offsetOf(i), to = offsetOf(i + 1);
        if (from > to || to > glyf->Size) return Fail(why, "glyph " + std::to_string(i) + " lies outside the glyph table");
        // Equal offsets are a glyph without an outline, such as a space. It has no header either,
        // so CheckGlyph would wrongly refuse it.
        if (from == to) continue;
        if (!CheckGlyph(glyf->Sub(from, to - from), glyphs, parts[i], why)) return Fail(why, why + " (glyph " + std::to_string(i) + ")");
    }
    // stb draws a composite's parts by calling itself: no cycles, and a bounded depth.
    std::vector<int> depth(glyphs, -1); // -1 unseen, -2 on the path
    // A simple glyph has depth 0 and a composite one more than its deepest part, so eight nested
    // composites over a simple glyph still pass and a ninth fails.
    constexpr int MaxDepth = 8;
    // Takes itself as a parameter because a lambda cannot name itself. Finished depths are kept,
    // so a part shared by many composites is worked out once.
    auto visit = [&](auto& self, unsigned g) -> int {
        if (depth[g] >= 0) return depth[g];
        // Meeting a glyph that is still on the path means it contains itself. If 3 uses 5 and 5
        // uses 3, the inner visit of 3 returns 9, glyph 5 is capped at 9, and so is glyph 3, which
        // the loop below then refuses.
        if (depth[g] == -2) return MaxDepth + 1;
        depth[g] = -2;
        int deepest = 0;
        for (unsigned part : parts[g]) deepest = std::max(deepest, 1 + self(self, part));
        // The cap keeps "too deep" at one value, 9, which passes on to each glyph that uses this
        // one.
        depth[g] = std::min(deepest, MaxDepth + 1);
        return depth[g];
    };
    for (unsigned i = 0; i < glyphs; ++i) {
        if (!parts[i].empty() && visit(visit, i) > MaxDepth)
            return Fail(why, "composite glyph " + std::to_string(i) + " contains itself or nests too deep");
    }
    return true;
}

// CFF: the operand encodings stb reads; a real number where it wants an integer, or a byte it
// does not know, would stop it at an assertion.
bool CheckDict(const Span& dict, std::string& why, std::vector<std::pair<unsigned, std::vector<long>>>* entries = nullptr) {
    u64 at = 0;
    std::vector<long> operands;
    bool real = false;
    while (at < dict.Size) {
        // In a dictionary the operands come before their operator. The first byte tells the kind:
        // one-byte integers from -107 to 107, two-byte ones up to 1131 either way, then 16-bit,
        // 32-bit and real numbers. What is left, 0 to 27 except these, is an operator.
        const unsigned b0 = dict.U8(at);
        if (b0 >= 32 && b0 <= 246) {
            operands.push_back(long(b0) - 139);
            at += 1;
        } else if (b0 >= 247 && b0 <= 254) {
            if (!dict.Has(at, 2)) return Fail(why, "a CFF dictionary is cut short");
            const long b1 = dict.U8(at + 1);
            // The bytes 247, 0 give 108 and 250, 255 give 3 * 256 + 255 + 108 = 1131; the bytes
            // 251, 0 give -108.
            operands.push_back(b0 <= 250 ? (long(b0) - 247) * 256 + b1 + 108 : -(long(b0) - 251) * 256 - b1 - 108);
            at += 2;
        } else if (b0 == 28) {
            if (!dict.Has(at, 3)) return Fail(why, "a CFF dictionary is cut short");
            operands.push_back(static_cast<std::int16_t>(dict.U16(at + 1)));
            at += 3;
        } else if (b0 == 29) {
            if (!dict.Has(at, 5)) return Fail(why, "a CFF dictionary is cut short");
            operands.push_back(static_cast<std::int32_t>(dict.U32(at + 1)));
            at += 5;
        } else if (b0 == 30) {
            ++at;
            // A real number is packed two digits to the byte and ends at the first half-byte of
            // 0xF, so its length shows only by reading it.
            while (at < dict.Size) {
                const unsigned v = dict.U8(at++);
                if ((v & 0xF) == 0xF || (v >> 4) == 0xF) break;
            }
            // The value is not needed, but a placeholder keeps the operands after it at their
            // right positions.
            operands.push_back(0);
            real = true;
        } else if (b0 == 31 || b0 == 255) {
            return Fail(why, "a CFF dictionary holds an unknown operand");
        } else {
            unsigned op = b0;
            ++at;
            if (op == 12) {
                if (!dict.Has(at, 1)) return Fail(why, "a CFF dictionary is cut short");
                // 12 announces a two-byte operator. Setting 0x100 keeps it apart from the one-byte
                // ones: 12, 36 becomes 0x124, not 36.
                op = 0x100 | dict.U8(at++);
            }
            // The operators stb reads as integers.
            const bool read = op == 17 || op == 18 || op == 19 || op == (0x100 | 6) || op == (0x100 | 36) || op == (0x100 | 37);
            if (read && real) return Fail(why, "a CFF dictionary gives a real number where an offset belongs");
            if (entries) entries->push_back({op, operands});
            operands.clear();
            real = false;
        }
    }
    return true;
}

// A CFF INDEX at `at`: its span (header included) and its items, or false.
struct Index {
    // Position in the CFF table just after this index, where the next structure begins.
    u64 End = 0;
    // Views into the CFF table, one per item; empty items are kept so that positions still match.
    std::vector<Span> Items;
};

bool ReadIndex(const Span& cff, u64 at, Index& index, std::string& why) {
    if (!cff.Has(at, 2)) return Fail(why, "a CFF index lies outside its table");
    const unsigned count = cff.U16(at);
    index.Items.clear();
    // An empty index is only its two-byte count, with no offset size and no offsets after it.
    if (count == 0) {
        index.End = at + 2;
        return true;
    }
    if (!cff.Has(at + 2, 1)) return Fail(why, "a CFF index is cut short");
    const unsigned size = cff.U8(at + 2);
    if (size < 1 || size > 4) return Fail(why, "a CFF index has offsets of " + std::to_string(size) + " bytes");
    // Offsets in an index count from 1, so `data` is set one byte before the first item. With
    // count 2 and size 1 at position 0, the offsets sit at 3 to 5 and `data` is 5; offsets 1, 4, 6
    // give items at 6 to 8 and 9 to 10, and End is 11.
    const u64 offsets = at + 3, data = offsets + (u64(count) + 1) * size - 1;
    if (!cff.Has(offsets, (u64(count) + 1) * size)) return Fail(why, "a CFF index is cut short");
    auto offset = [&](unsigned i) {
        u64 v = 0;
        for (unsigned b = 0; b < size; ++b) v = v << 8 | cff.U8(offsets + u64(i) * size + b);
        return v;
    };
    for (unsigned i = 0; i < count; ++i) {
        const u64 from = offset(i), to = offset(i + 1);
        if (from < 1 || from > to || !cff.Has(data + from, to - from)) return Fail(why, "a CFF index item lies outside its table");
        index.Items.push_back(cff.Sub(data + from, to - from));
    }
    index.End = data + offset(count);
    return true;
}

// If an operator occurs twice the first entry counts. A missing operator and a missing operand
// both give nullopt, which the callers turn into the default value.
std::optional<long> Operand(const std::vector<std::pair<unsigned, std::vector<long>>>& entries, unsigned op, size_t i) {
    for (const auto& [key, operands] : entries) {
        if (key == op) return i < operands.size() ? std::optional<long>(operands[i]) : std::nullopt;
    }
    return std::nullopt;
}

// A font dictionary's private dictionary and its local subroutines, as stb finds them.
bool CheckPrivate(const Span& cff, const Span& fontDict, std::string& why) {
    std::vector<std::pair<unsigned, std::vector<long>>> entries;
    if (!CheckDict(fontDict, why, &entries)) return false;
    // Operator 18 carries two operands, the size first and then the offset from the start of the
    // CFF table.
    const long size = Operand(entries, 18, 0).value_or(0), at = Operand(entries, 18, 1).value_or(0);
    if (size == 0 || at == 0) return true;
    if (size < 0 || at < 0 || !cff.Has(u64(at), u64(size))) return Fail(why, "a CFF private dictionary lies outside its table");
    std::vector<std::pair<unsigned, std::vector<long>>> privateEntries;
    if (!CheckDict(cff.Sub(u64(at), u64(size)), why, &privateEntries)) return false;
    const long subrs = Operand(privateEntries, 19, 0).value_or(0);
    if (subrs == 0) return true;
    Index index;
    // The subroutine offset counts from the start of the private dictionary, not of the table, so
    // `at` is added.
    if (subrs < 0 || !ReadIndex(cff, u64(at) + u64(subrs), index, why)) return Fail(why, "the CFF local subroutines lie outside their table");
    return true;
}

bool CheckCff(const Span& cff, unsigned glyphs, std::string& why) {
    if (!cff.Has(0, 4)) return Fail(why, "the CFF table is cut short");
    Index names, topDicts, strings, globals;
    // The four indexes lie back to back after a header whose length is its third byte. Each start
    // is known only from the End of the one before, so this order is fixed.
    if (!ReadIndex(cff, cff.U8(2), names, why) || !ReadIndex(cff, names.End, topDicts, why) ||
        !ReadIndex(cff, topDicts.End, strings, why) || !ReadIndex(cff, strings.End, globals, why))
        return false;
    if (topDicts.Items.empty()) return Fail(why, "the CFF table has no top dictionary");
    std::vector<std::pair<unsigned, std::vector<long>>> top;
    if (!CheckDict(topDicts.Items[0], why, &top)) return false;
    if (!CheckPrivate(cff, topDicts.Items[0], why)) return false;
    const long charStrings = Operand(top, 17, 0).value_or(0);
    if (Operand(top, 0x100 | 6, 0).value_or(2) != 2) return true; // stb refuses it itself
    if (charStrings <= 0) return Fail(why, "the CFF table has no glyph outlines");
    Index outlines;
    if (!ReadIndex(cff, u64(charStrings), outlines, why)) return false;
    if (outlines.Items.size() < glyphs) return Fail(why, "the CFF table has fewer outlines than the font has glyphs");

    const long fdArray = Operand(top, 0x100 | 36, 0).value_or(0), fdSelect = Operand(top, 0x100 | 37, 0).value_or(0);
    // Without an array of font dictionaries the font has just the private dictionary of the top
    // dictionary, checked above.
    if (fdArray == 0) return true;
    if (fdArray < 0 || fdSelect <= 0 || !cff.Has(u64(fdSelect), 1)) return Fail(why, "the CFF font dictionaries lie outside their table");
    Index fonts;
    if (!ReadIndex(cff, u64(fdArray), fonts, why)) return false;
    for (const Span& font : fonts.Items) {
        if (!CheckPrivate(cff, font, why)) return false;
    }
    // Every glyph must select one of those dictionaries.
    const u64 at = u64(fdSelect);
    const unsigned format = cff.U8(at);
    auto fits = [&](unsigned fd) { return fd < fonts.Items.size(); };
    if (format == 0) {
        // Format 0 is one byte per glyph, directly after the format byte.
        if (!cff.Has(at + 1, glyphs)) return Fail(why, "the CFF dictionary selector is cut short");
        for (unsigned g = 0; g < glyphs; ++g) {
            if (!fits(cff.U8(at + 1 + g))) return Fail(why, "a glyph selects a CFF dictionary that does not exist");
        }
        return true;
    }
    if (format != 3) return Fail(why, "CFF dictionary selector format " + std::to_string(format) + " is not read");
    if (!cff.Has(at + 1, 4)) return Fail(why, "the CFF dictionary selector is cut short");
    // Format 3 lists ranges of three bytes, a first glyph and a dictionary number, closed by a
    // two-byte end glyph.
    const unsigned ranges = cff.U16(at + 1);
    if (!cff.Has(at + 3, 3 * u64(ranges) + 2)) return Fail(why, "the CFF dictionary selector is cut short");
    unsigned start = cff.U16(at + 3);
    if (start != 0 || ranges == 0) return Fail(why, "the CFF dictionary selector misses glyphs");
    // Each range ends where the next begins, and the closing glyph ends the last. For 100 glyphs
    // with ranges starting at 0 and 40 and a closing 100, `start` goes 0, 40, 100 and the test
    // after the loop passes; a closing 90 would leave glyphs 90 to 99 without a dictionary.
    for (unsigned i = 0; i < ranges; ++i) {
        const unsigned fd = cff.U8(at + 5 + 3 * u64(i)), end = cff.U16(at + 6 + 3 * u64(i));
        if (end <= start || !fits(fd)) return Fail(why, "the CFF dictionary selector is out of order or selects nothing");
        start = end;
    }
    if (start < glyphs) return Fail(why, "the CFF dictionary selector misses glyphs");
    return true;
}

// A class definition as stb reads it (other formats it treats as malformed and skips).
bool CheckClasses(const Span& table, u64 at, std::string& why) {
    if (!table.Has(at, 2)) return Fail(why, "a kerning class table lies outside GPOS");
    const unsigned format = table.U16(at);
    // Format 1 has a first glyph, a count at 4 and two bytes per glyph from 6. Format 2 has a
    // count at 2 and six-byte glyph ranges from 4. The header is tested first because the count is
    // read from it.
    if (format == 1 && (!table.Has(at, 6) || !table.Has(at + 6, 2 * u64(table.U16(at + 4)))))
        return Fail(why, "a kerning class table is cut short");
    if (format == 2 && (!table.Has(at, 4) || !table.Has(at + 4, 6 * u64(table.U16(at + 2)))))
        return Fail(why, "a kerning class table is cut short");
    return true;
}

// The pair adjustments stb reads for kerning: every offset it follows, for any glyph pair.
bool CheckGpos(const Span& gpos, std::string& why) {
    if (!gpos.Has(0, 4)) return Fail(why, "the positioning table (GPOS) is cut short");
    if (gpos.U16(0) != 1 || gpos.U16(2) != 0) return true; // stb reads no other version
    if (!gpos.Has(0, 10)) return Fail(why, "the positioning table (GPOS) is cut short");
    const u64 list = gpos.U16(8);
    if (!gpos.Has(list, 2) || !gpos.Has(list + 2, 2 * u64(gpos.U16(list)))) return Fail(why, "the GPOS lookup list is cut short");
    for (unsigned i = 0, lookups = gpos.U16(list); i < lookups; ++i) {
        // Offsets nest: a lookup counts from the lookup list, a subtable from its lookup, and
        // coverage, pair sets and class tables from their subtable.
        const u64 lookup = list + gpos.U16(list + 2 + 2 * u64(i));
        if (!gpos.Has(lookup, 6) || !gpos.Has(lookup + 6, 2 * u64(gpos.U16(lookup + 4)))) return Fail(why, "a GPOS lookup is cut short");
        // Type 2 is pair adjustment; the contents of other lookups are not looked at.
        if (gpos.U16(lookup) != 2) continue;
        for (unsigned j = 0, subtables = gpos.U16(lookup + 4); j < subtables; ++j) {
            const u64 table = lookup + gpos.U16(lookup + 6 + 2 * u64(j));
            if (!gpos.Has(table, 4)) return Fail(why, "a GPOS pair table is cut short");
            // The coverage table, and the largest index it can give.
            const u64 coverage = table + gpos.U16(table + 2);
            if (!gpos.Has(coverage, 4)) return Fail(why, "a GPOS coverage table is cut short");
            const unsigned format = gpos.U16(coverage), count = gpos.U16(coverage + 2);
            std::optional<u64> largest;
            if (format == 1) {
                if (!gpos.Has(coverage + 4, 2 * u64(count))) return Fail(why, "a GPOS coverage table is cut short");
                if (count > 0) largest = count - 1;
            } else if (format == 2) {
                if (!gpos.Has(coverage + 4, 6 * u64(count))) return Fail(why, "a GPOS coverage table is cut short");
                for (unsigned r = 0; r < count; ++r) {
                    const u64 range = coverage + 4 + 6 * u64(r);
                    const unsigned start = gpos.U16(range), end = gpos.U16(range + 2);
                    // A range numbers its glyphs on from a starting index: glyphs 20 to 29 from
                    // index 5 reach 5 + 29 - 20 = 14, so the subtable needs at least 15 pair set
                    // offsets.
                    if (end >= start) largest = std::max(largest.value_or(0), u64(gpos.U16(range + 4)) + end - start);
                }
            }
            if (!largest) continue; // no glyph is covered: stb moves on
            const unsigned posFormat = gpos.U16(table);
            if (posFormat == 1) {
                if (!gpos.Has(table, 10)) return Fail(why, "a GPOS pair table is cut short");
                // Only a single value for the first glyph (4) and none for the second (0) is
                // followed. That fixes a pair record at four bytes, the second glyph and its
                // value, as the size test below assumes.
                if (gpos.U16(table + 4) != 4 || gpos.U16(table + 6) != 0) continue;
                const unsigned sets = gpos.U16(table + 8);
                // stb reads the pair set's offset and count before it compares with the set count.
                if (!gpos.Has(table + 10, 2 * (*largest + 1))) return Fail(why, "a GPOS pair table's sets are cut short");
                for (u64 k = 0; k <= *largest; ++k) {
                    const u64 set = table + gpos.U16(table + 10 + 2 * k);
                    if (!gpos.Has(set, 2)) return Fail(why, "a GPOS pair set lies outside the table");
                    if (k < sets && !gpos.Has(set + 2, 4 * u64(gpos.U16(set)))) return Fail(why, "a GPOS pair set is cut short");
                }
            } else if (posFormat == 2) {
                if (!gpos.Has(table, 8)) return Fail(why, "a GPOS pair table is cut short");
                if (gpos.U16(table + 4) != 4 || gpos.U16(table + 6) != 0) continue;
                if (!gpos.Has(table, 16)) return Fail(why, "a GPOS pair table is cut short");
                if (!CheckClasses(gpos, table + gpos.U16(table + 8), why) || !CheckClasses(gpos, table + gpos.U16(table + 10), why)) return false;
                // One two-byte value for each combination of first and second class: 10 by 20
                // classes take 400 bytes after the 16 of header. The u64 cast keeps the product
                // from overflowing.
                if (!gpos.Has(table + 16, 2 * u64(gpos.U16(table + 12)) * gpos.U16(table + 14))) return Fail(why, "a GPOS class pair table is cut short");
            }
            // Any other format: stb stops there only for the glyphs it covers, and reads on
            // for the rest, so the later subtables are checked all the same.
        }
    }
    return true;
}

bool CheckKern(const Span& kern, std::string& why) {
    if (!kern.Has(0, 4)) return Fail(why, "the kerning table (kern) is cut short");
    if (kern.U16(2) < 1) return true;
    if (!kern.Has(0, 10)) return Fail(why, "the kerning table (kern) is cut short");
    if (kern.U16(8) != 1) return true;
    // Only the first subtable is checked. Its pair count is at 10 and the six-byte pairs start at
    // 18, so 3 pairs need 36 bytes.
    if (!kern.Has(0, 12) || !kern.Has(18, 6 * u64(kern.U16(10)))) return Fail(why, "the kerning pairs are cut short");
    return true;
}

bool CheckNames(const Span& names, std::string& why) {
    if (!names.Has(0, 6)) return Fail(why, "the name table is cut short");
    const unsigned count = names.U16(2);
    const u64 strings = names.U16(4);
    if (!names.Has(6, 12 * u64(count))) return Fail(why, "the name table's records are cut short");
    for (unsigned i = 0; i < count; ++i) {
        const u64 record = 6 + 12 * u64(i);
        // A record holds the text's length at 8 and its offset at 10, counted from the start of
        // the string area and not of the table.
        if (!names.Has(strings + names.U16(record + 10), names.U16(record + 8))) return Fail(why, "a name lies outside the name table");
    }
    return true;
}

} // namespace

bool CheckFile(std::string_view bytes, int& faces, std::string& why) {
    const Span file = Whole(bytes);
    // A single font is recognised by its tag alone here; its directory and tables are left to
    // CheckFace.
    if (IsFontTag(file, 0)) {
        faces = 1;
        return true;
    }
    if (!file.Has(0, 12) || file.U32(0) != 0x74746366) return Fail(why, "not a font file");
    const u32 version = file.U32(4);
    if (version != 0x00010000 && version != 0x00020000) return Fail(why, "not a font collection this reads");
    const u32 count = file.U32(8);
    // Each face has a four-byte offset from 12 on. The upper limit also keeps the count well
    // within an int.
    if (count < 1 || count > 10000 || !file.Has(12, 4 * u64(count))) return Fail(why, "the collection's face list is cut short");
    faces = static_cast<int>(count);
    return true;
}

bool CheckFace(std::string_view bytes, std::uint32_t offset, std::string& why) {
    const Span file = Whole(bytes);
    if (!file.Has(offset, 12) || !IsFontTag(file, offset)) return Fail(why, "the face's header is cut short or unknown");
    // Offsets are widened before adding, as a 32-bit sum near the top of the range would wrap to
    // the start of the file.
    const Tables tables{file, offset, file.U16(u64(offset) + 4)};
    if (!file.Has(u64(offset) + 12, 16 * u64(tables.Count))) return Fail(why, "the table directory is cut short");
    // Covers each record, also tables not used here and repeated tags. Once this has passed, a
    // span from Find has the full length its record states.
    for (unsigned i = 0; i < tables.Count; ++i) {
        const u64 record = u64(offset) + 12 + 16 * u64(i);
        if (!file.Has(file.U32(record + 8), file.U32(record + 12))) {
            const std::string tag(reinterpret_cast<const char*>(file.Data + record), 4);
            return Fail(why, "the table \"" + tag + "\" lies outside the file (cut short?)");
        }
    }
    const auto head = tables.Find("head"), hhea = tables.Find("hhea"), hmtx = tables.Find("hmtx"), maxp = tables.Find("maxp"),
               cmap = tables.Find("cmap");
    if (!head || !hhea || !hmtx || !maxp || !cmap) return Fail(why, "a table every font needs (head, hhea, hmtx, maxp, cmap) is missing");
    if (!head->Has(0, 54)) return Fail(why, "the font header (head) is cut short");
    const unsigned unitsPerEm = head->U16(18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return Fail(why, "the font's units per em, " + std::to_string(unitsPerEm) + ", is out of range");
    if (!hhea->Has(0, 36) || !maxp->Has(0, 6)) return Fail(why, "the metrics header (hhea) or glyph count (maxp) is cut short");
    const unsigned metrics = hhea->U16(34), glyphs = maxp->U16(4);
    if (metrics < 1 || glyphs < 1) return Fail(why, "the font has no glyphs or no metrics");
    // The first `metrics` glyphs have four bytes each, the rest only a two-byte side bearing. 100
    // glyphs with 40 metrics need 160 + 120 = 280 bytes.
    if (!hmtx->Has(0, 4 * u64(metrics)) || (glyphs > metrics && !hmtx->Has(4 * u64(metrics), 2 * u64(glyphs - metrics))))
        return Fail(why, "the glyph metrics (hmtx) are cut short");
    if (!CheckCmap(*cmap, why)) return false;
    // A font with a glyf table is judged by it even if it also has CFF outlines; CFF is looked for
    // only when glyf is absent.
    if (tables.Find("glyf")) {
        if (!CheckGlyf(tables, *head, glyphs, why)) return false;
    } else {
        const auto cff = tables.Find("CFF ");
        if (!cff) return Fail(why, "the font has no outlines (glyf or CFF)");
        if (!CheckCff(*cff, glyphs, why)) return false;
    }
    // Kerning and names are optional: a font without these tables passes, but one that has them
    // must have them whole.
    if (const auto kern = tables.Find("kern"); kern && !CheckKern(*kern, why)) return false;
    if (const auto gpos = tables.Find("GPOS"); gpos && !CheckGpos(*gpos, why)) return false;
    if (const auto names = tables.Find("name"); names && !CheckNames(*names, why)) return false;
    return true;
}

int GlyphCount(std::string_view bytes, std::uint32_t offset) {
    const Span file = Whole(bytes);
    // Reads the directory with no bounds check, so this must not be called on a face that
    // CheckFace has not accepted.
    const Tables tables{file, offset, file.U16(u64(offset) + 4)};
    const auto maxp = tables.Find("maxp");
    return maxp && maxp->Has(0, 6) ? static_cast<int>(maxp->U16(4)) : 0;
}

void ClampFontBuffers(stbtt_fontinfo& info, std::string_view bytes, std::uint32_t offset) {
    // A face with TrueType outlines has no CFF buffer, so there is nothing to cut.
    if (info.cff.size == 0) return;
    const Span file = Whole(bytes);
    const Tables tables{file, offset, file.U16(u64(offset) + 4)};
    const auto cff = tables.Find("CFF ");
    if (!cff) return;
    // Compared below with the pointers stb holds, so `bytes` must be the very memory stb was
    // initialised with, not a copy.
    const unsigned char* end = cff->Data + cff->Size;
    for (stbtt__buf* buf : {&info.cff, &info.charstrings, &info.gsubrs, &info.subrs, &info.fontdicts, &info.fdselect}) {
        if (!buf->data) continue;
        // A buffer starting at or past the end becomes empty. Otherwise its size shrinks to what
        // is left: 5000 bytes before the end, a size of 512 MB becomes 5000, while a smaller size
        // stays.
        if (buf->data >= end) buf->size = 0;
        else buf->size = static_cast<int>(std::min<std::ptrdiff_t>(buf->size, end - buf->data));
        // The read position must not stay beyond the size that was just reduced.
        buf->cursor = std::min(buf->cursor, buf->size);
    }
}

} // namespace engine::fontcheck
