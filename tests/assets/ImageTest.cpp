/*
 * Checks LoadImagePng against PNG files built in memory, with no file on disk. One Png helper
 * encodes real pixels through stb, so decoded rows can be compared with what went in; the other
 * writes the chunks by hand, so a length or size can be wrong on purpose. Refused files go through
 * a LogCapture, which must hold exactly one line when the loader returns.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <stb/stb_image_write.h>

#include "engine/assets/Image.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The callback gets `out` back as its context pointer and appends to it. The stride of width *
// channels means rows without padding.
std::string Png(int width, int height, int channels, const std::vector<unsigned char>& pixels) {
    std::string out;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), static_cast<size_t>(size)); },
        &out, width, height, channels, pixels.data(), width * channels);
    return out;
}

TEST(Images, DecodesPngIntoRgbaRowsFromTheTop) {
    // 2 x 2: red, green / blue, half-transparent white.
    std::vector<unsigned char> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    ImageData image = LoadImagePng(Png(2, 2, 4, rgba), "Sprites/Test.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image.Width, 2);
    EXPECT_EQ(image.Height, 2);
    EXPECT_EQ(image.Pixels, rgba);
}

TEST(Images, GreyAndRgbBecomeOpaqueRgba) {
    ImageData grey = LoadImagePng(Png(1, 1, 1, {77}), "grey.png");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey.Pixels, (std::vector<unsigned char>{77, 77, 77, 255}));
    ImageData rgb = LoadImagePng(Png(1, 1, 3, {1, 2, 3}), "rgb.png");
    EXPECT_EQ(rgb.Pixels, (std::vector<unsigned char>{1, 2, 3, 255}));
}

TEST(Images, BadBytesGiveAnEmptyImageAndOneLine) {
    LogCapture log;
    std::string png = Png(4, 4, 4, std::vector<unsigned char>(64, 9));
    // Twenty bytes hold the signature (8), the IHDR length and type (8) and the width (4), so the
    // cut falls inside IHDR.
    ImageData image = LoadImagePng(png.substr(0, 20), "Sprites/Cut.png");
    EXPECT_FALSE(image);
    EXPECT_TRUE(image.Pixels.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Sprites/Cut.png"));
}

} // namespace

namespace {

// A PNG of one chunk list: signature, IHDR of the given size, one IDAT, IEND.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t idatLength, const std::string& idat) {
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // IHDR's 13 bytes are two sizes of 4 and these 5; the explicit count keeps the zero bytes,
    // which would otherwise end the string.
    png += u32(13) + "IHDR" + u32(width) + u32(height) + std::string("\x08\x06\x00\x00\x00", 5) + u32(0);
    png += u32(idatLength) + "IDAT" + idat + u32(0);
    png += u32(0) + "IEND" + u32(0);
    return png;
}

TEST(BadImages, OneLineNamingTheFileBeforeAnyPixelIsDecoded) {
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Why;
    };
    // IHDR ends at 8 + 8 + 13 + 4 = 33, so a cut at 30 lands in its checksum. A cut at 12 leaves
    // just the length field of the chunk that starts at byte 8.
    const Case cases[] = {
        {"empty", "", "(empty)"},
        {"not a PNG", "GIF89a....", "not a PNG file"},
        {"a chunk longer than the file", Png(2, 2, 0x7FFFFFF0u, "xy"), "is longer than the file (cut short?)"},
        {"twelve thousand pixels a side", Png(12000, 9000, 2, "xy"), "12000x9000 pixels"},
        {"cut short", Png(2, 2, 2, "xy").substr(0, 30), "cut short"},
        {"cut after the signature", Png(2, 2, 2, "xy").substr(0, 12), "cut short at byte 8"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const engine::ImageData image = engine::LoadImagePng(c.Bytes, "Sprites/Bad.png");
        EXPECT_TRUE(image.Pixels.empty()) << c.Name;
        // Must be an ASSERT: the lines below read Lines()[0].
        ASSERT_EQ(log.Lines().size(), 1u) << c.Name;
        EXPECT_TRUE(log.Lines()[0].Text.starts_with("Sprites/Bad.png: ")) << log.Lines()[0].Text;
        EXPECT_NE(log.Lines()[0].Text.find(c.Why), std::string::npos) << c.Name << ": " << log.Lines()[0].Text;
    }
}

} // namespace
