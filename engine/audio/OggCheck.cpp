/*
 * Walks an Ogg stream page by page, holding each length against the bytes left before it relies on
 * it. The first page must carry the identification header, which fills the Stream; segments of the
 * pages after it are joined into the comment header, whose inner lengths are checked after the
 * walk. The first failure ends the check with its reason in `why`. The Stream may already be
 * filled by then, so its values count only with a true result.
 */
#include "engine/audio/OggCheck.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace engine::oggcheck {

namespace {

// Ogg's CRC-32: polynomial 0x04C11DB7, no reflection, starting at 0.
const std::array<std::uint32_t, 256>& CrcTable() {
    // Each entry is what one byte does to the register in eight shifts, so the checksum needs one
    // lookup per byte. Entry 1 is the polynomial itself: seven shifts bring its bit to the top,
    // and the eighth pushes it out.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

bool Fail(std::string& why, std::string what) {
    why = std::move(what);
    return false;
}

} // namespace

std::uint32_t PageChecksum(const unsigned char* page, size_t length) {
    const auto& table = CrcTable();
    std::uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

bool Check(std::string_view bytes, Stream& stream, std::string& why) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 27 || std::memcmp(data, "OggS", 4) != 0) return Fail(why, "no Ogg page at the start");
    size_t at = 0;
    int pages = 0;
    // The second packet, the comment header, gathered across pages: the decoder copies its
    // lengths as given, so they must fit in it.
    std::string comments;
    bool commentsDone = false;
    while (at < size) {
        const std::string where = "page " + std::to_string(pages + 1) + " at byte " + std::to_string(at);
        if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0) return Fail(why, where + ": not an Ogg page (cut short?)");
        if (data[at + 4] != 0) return Fail(why, where + ": Ogg version " + std::to_string(data[at + 4]));
        // A page is 27 fixed bytes, a table of segment sizes and the segments. The table must lie
        // within the data before it is summed: sizes 255 and 10 make a page of 27 + 2 + 265 = 294
        // bytes.
        const size_t segments = data[at + 26];
        if (size - at < 27 + segments) return Fail(why, where + ": cut short");
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) body += data[at + 27 + i];
        const size_t length = 27 + segments + body;
        if (size - at < length) return Fail(why, where + ": cut short");
        if (PageChecksum(data + at, length) != U32(data + at + 22)) return Fail(why, where + ": damaged (checksum)");
        if (pages == 0) {
            // The identification header, alone on the first page.
            const unsigned char* id = data + at + 27 + segments;
            // The minimum of 30 bytes covers the offsets read below, up to id[29], and is tested
            // before id is touched.
            if (!(data[at + 5] & 2) || body < 30 || id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0)
                return Fail(why, "the first page is not a Vorbis identification header");
            if (U32(id + 7) != 0) return Fail(why, "Vorbis version " + std::to_string(U32(id + 7)));
            const int channels = id[11];
            const std::uint32_t rate = U32(id + 12);
            // Both block sizes are exponents of two packed in one byte: 0xB8 gives 8 and 11, for
            // blocks of 256 and 2048 samples.
            const int small = id[28] & 0xF, large = id[28] >> 4;
            if (channels < 1 || channels > 8) return Fail(why, std::to_string(channels) + " channels");
            if (rate < 1000 || rate > 192000) return Fail(why, "sample rate " + std::to_string(rate));
            if (small < 6 || large > 13 || small > large) return Fail(why, "block sizes out of range");
            if (!(id[29] & 1)) return Fail(why, "the identification header is not closed");
            stream.Channels = channels;
            stream.SampleRate = static_cast<int>(rate);
        }
        // A segment of 255 bytes means the packet goes on, and a shorter one ends it: 600 bytes
        // are laced as 255, 255, 90, and 510 bytes as 255, 255, 0. If the page ends first, the
        // flag stays false and the next page continues the packet.
        if (pages > 0 && !commentsDone) {
            size_t offset = at + 27 + segments;
            for (size_t i = 0; i < segments && !commentsDone; ++i) {
                const size_t lace = data[at + 27 + i];
                comments.append(reinterpret_cast<const char*>(data + offset), lace);
                offset += lace;
                if (lace < 255) commentsDone = true;
            }
        }
        ++pages;
        at += length;
    }
    if (!commentsDone) return Fail(why, "no comment header (cut short?)");
    const auto* c = reinterpret_cast<const unsigned char*>(comments.data());
    const size_t n = comments.size();
    if (n < 7 + 4 || c[0] != 3 || std::memcmp(c + 1, "vorbis", 6) != 0) return Fail(why, "the second packet is not a Vorbis comment header");
    size_t p = 7;
    // Reads a 4-byte length and moves p past it. p never exceeds n, because each advance is first
    // held against n - p, so that subtraction cannot wrap.
    auto field = [&](std::uint64_t& value) {
        if (n - p < 4) return false;
        value = U32(c + p);
        p += 4;
        return true;
    };
    std::uint64_t vendor = 0, count = 0;
    if (!field(vendor) || vendor > n - p) return Fail(why, "the comment header's vendor is longer than the header");
    p += static_cast<size_t>(vendor);
    // Each comment takes at least its own 4-byte length, so with 40 bytes left a count above 10 is
    // refused before the loop starts.
    if (!field(count) || count > (n - p) / 4) return Fail(why, "the comment header lists more comments than it holds");
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t size = 0;
        if (!field(size) || size > n - p) return Fail(why, "a comment is longer than the comment header");
        p += static_cast<size_t>(size);
    }
    return true;
}

} // namespace engine::oggcheck
