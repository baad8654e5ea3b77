/*
 * Turns UTF-8 into code points in one pass from left to right: the lead byte gives the sequence
 * length, then the continuation bytes and the value are checked. A failed sequence gives one
 * U+FFFD and moves on by a single byte, so its later bytes are looked at again as possible leads.
 */
#include "engine/assets/Utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view text) {
    constexpr char32_t replacement = 0xFFFD;
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        // The shifted mask keeps the lead's payload bits: E2 82 AC has extra 2 and mask 0x0F,
        // giving 0x2, then 0x82, then 0x20AC.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < smallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            out.push_back(replacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

} // namespace engine
