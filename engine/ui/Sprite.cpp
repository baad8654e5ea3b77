/*
 * Checks pixel data against its dimensions on construction and reads single pixels back as colours
 * from 0 to 1.
 */
#include "engine/ui/Sprite.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

Sprite::Sprite(int w, int h, std::vector<std::uint8_t> rgba) {
    size_t expected = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) * 4 : 0;
    if (expected == 0 || rgba.size() != expected) {
        Log::Error("Sprite: " + std::to_string(rgba.size()) + " bytes do not make " + std::to_string(w) + "x" +
                   std::to_string(h) + " RGBA pixels");
        // Width and height stay 0 here, so PixelAt finds every coordinate outside and never
        // indexes the empty buffer.
        return;
    }
    width = w;
    height = h;
    pixels = std::move(rgba);
}

Color Sprite::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f, pixels[i + 3] / 255.0f};
}

} // namespace engine
