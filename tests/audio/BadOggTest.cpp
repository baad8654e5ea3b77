// Damaged Ogg Vorbis files: one error line naming the file, never a crash; every page is
// checked (checksum included) before the decoder reads any.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error; the size check in the first
// test catches that.
std::string Tone() {
    const char* source = std::getenv("SCHOOLRUN_SOURCE");
    std::ifstream in(fs::path(source ? source : ".") / "fuzz/corpus/Ogg/tone.ogg", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Ogg's page checksum, so a test can change a page and still pass the checksum.
void Mend(std::string& bytes, size_t page) {
    auto* d = reinterpret_cast<unsigned char*>(bytes.data());
    // Byte 26 counts the entries of the segment table that follows the 27-byte header, and the
    // entries add up to the body's length. The checksum covers header, table and body.
    const size_t segments = d[page + 26];
    size_t length = 27 + segments;
    for (size_t i = 0; i < segments; ++i) length += d[page + 27 + i];
    // The sum is defined with its own field as zero, so the old value must be cleared before the
    // loop.
    for (int b = 0; b < 4; ++b) d[page + 22 + b] = 0;
    std::uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        // Highest bit first, starting from 0 and with no final inversion; the common zip CRC-32
        // differs in these and would not match.
        crc ^= std::uint32_t(d[page + i]) << 24;
        for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int b = 0; b < 4; ++b) d[page + 22 + b] = static_cast<unsigned char>(crc >> (8 * b));
}

TEST(BadOgg, TheSeedDecodesAndEveryCutIsOneLine) {
    const std::string tone = Tone();
    ASSERT_GT(tone.size(), 100u);
    auto whole = LoadOgg(tone, "Tone", "Sounds/Tone.ogg");
    ASSERT_TRUE(whole);
    EXPECT_NEAR(whole->Length(), 0.05f, 0.01f);
    // Starts at 0, so the empty file is tried too, and stops short of the whole one.
    for (size_t cut = 0; cut < tone.size(); cut += 7) {
        LogCapture log;
        EXPECT_FALSE(LoadOgg(tone.substr(0, cut), "Tone", "Sounds/Cut.ogg")) << cut;
        ASSERT_EQ(log.Lines().size(), 1u) << cut;
        EXPECT_TRUE(log.Lines()[0].Text.starts_with("Sounds/Cut.ogg: not a readable Ogg Vorbis file (")) << log.Lines()[0].Text;
    }
}

TEST(BadOgg, DamageIsNamed) {
    // Adds a single table entry, so it holds for a first page of one segment; the ASSERT below
    // confirms the place.
    const std::string tone = Tone();
    // The second page (the comment header) starts after the first page.
    const size_t second = 27 + static_cast<unsigned char>(tone[26]) + static_cast<unsigned char>(tone[27]);
    ASSERT_EQ(tone.compare(second, 4, "OggS"), 0);
    const size_t body = second + 27 + static_cast<unsigned char>(tone[second + 26]);
    std::string flipped = tone;
    // Not mended, so the checksum is what gives it away.
    flipped[body + 20] ^= 0x40;
    std::string hugeComment = tone;
    // The vendor length: four bytes after "\x03vorbis".
    for (int b = 0; b < 4; ++b) hugeComment[body + 7 + b] = '\xFF';
    // With the checksum right again, the loader has to notice the length itself.
    Mend(hugeComment, second);
    std::string manyComments = tone;
    // Reads the low byte of the vendor length, enough for a vendor under 256 bytes. The comment
    // count follows the vendor text, at 7 + 4 + vendor, and becomes 0x7F7F7F7F, over two thousand
    // million.
    const size_t vendor = static_cast<unsigned char>(tone[body + 7]);
    for (int b = 0; b < 4; ++b) manyComments[body + 11 + vendor + b] = '\x7F';
    Mend(manyComments, second);
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Why;
    };
    const Case cases[] = {
        {"a flipped bit", flipped, "damaged (checksum)"},
        {"a vendor longer than the header", hugeComment, "vendor is longer than the header"},
        {"more comments than bytes", manyComments, "lists more comments than it holds"},
        {"not Ogg at all", "RIFF....WAVEfmt ", "no Ogg page at the start"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(LoadOgg(c.Bytes, "Tone", "Sounds/Bad.ogg")) << c.Name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.Name;
        EXPECT_NE(log.Lines()[0].Text.find(c.Why), std::string::npos) << c.Name << ": " << log.Lines()[0].Text;
    }
}

} // namespace
