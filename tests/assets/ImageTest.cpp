#include <gtest/gtest.h>

#include <string>

#include <stb/stb_image_write.h>

#include "engine/assets/Image.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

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
    ImageData image = LoadImagePng(png.substr(0, 20), "Sprites/Cut.png");
    EXPECT_FALSE(image);
    EXPECT_TRUE(image.Pixels.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Sprites/Cut.png"));
}

} // namespace
