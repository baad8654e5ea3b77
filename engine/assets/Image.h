#pragma once
// Decoded pictures for sprites and textures: 8-bit RGBA, rows from the top.

#include <string_view>
#include <vector>

namespace engine {

struct ImageData {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Pixels; // Width * Height * 4
    explicit operator bool() const { return Width > 0 && Height > 0; }
};

// PNG (and the other formats stb reads: JPEG, BMP, TGA); an empty image after one line
// naming `file` when the bytes do not decode.
ImageData LoadImagePng(std::string_view bytes, std::string_view file);

} // namespace engine
