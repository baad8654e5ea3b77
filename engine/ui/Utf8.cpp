/*
 * Converts between UTF-8 bytes and codepoints. Decode checks each sequence and replaces what is
 * broken, while Encode picks a length of one to four bytes from the size of the value and checks
 * nothing. What Decode returns therefore encodes to well-formed UTF-8, though broken input does
 * not come back as the same bytes.
 */
#include "engine/ui/Utf8.h"

namespace engine {

std::u32string Utf8::Decode(std::string_view text) {
    // Well-formed sequences only (no overlongs, surrogates or values past U+10FFFF); each
    // maximal part of a broken sequence becomes one U+FFFD, as browsers decode.
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    // A codepoint takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < text.size()) {
        unsigned char lead = at(i);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80, high = 0xBF; // the range allowed for the second byte
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, cp = lead & 0x0F;
            // A smaller second byte would spell a value below 0x800, which has a shorter form.
            if (lead == 0xE0) low = 0xA0;
            // ED A0 and above would spell the surrogates, from 0xD800.
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            // F4 90 would already be 0x110000, past the last codepoint.
            if (lead == 0xF4) high = 0x8F;
        } else {
            out.push_back(replacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int taken = 0;
        for (; taken < extra && j < text.size(); ++taken, ++j) {
            unsigned char b = at(j);
            bool fits = taken == 0 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
            if (!fits) break;
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (b & 0x3F);
        }
        out.push_back(taken == extra ? cp : replacement);
        // Resumes at the byte that did not fit, so it is read again as a lead: E2 82 41 gives
        // U+FFFD, then "A". Since j starts at i + 1, the loop moves on even when no following byte
        // fits.
        i = j;
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace engine
