#pragma once
// A picture for images: RGBA pixels, 8 bits a channel, rows from the top. The renderer
// uploads the pixels once and keeps its texture in the sprite's renderer slot.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/Resource.h"
#include "engine/core/Math.h"

namespace engine {

class Sprite : public Resource {
public:
    Sprite() = default;
    // Pixels that do not fill width * height * 4 bytes are dropped (with one log line).
    Sprite(int width, int height, std::vector<std::uint8_t> rgba);

    int Width() const { return width; }
    int Height() const { return height; }
    Vec2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // The colour of one pixel (x from the left, y from the top); transparent outside.
    Color PixelAt(int x, int y) const;

    // The renderer's texture for these pixels, owned here so it lives as long as the sprite.
    // Only the renderer sets or reads it.
    mutable std::shared_ptr<void> RendererTexture;

private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

} // namespace engine
