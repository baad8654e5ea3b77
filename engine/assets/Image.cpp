#include "engine/assets/Image.h"

#include <string>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace engine {

ImageData LoadImagePng(std::string_view bytes, std::string_view file) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels) {
        Log::Error(std::string(file) + ": not a readable image (" + stbi_failure_reason() + ")");
        return {};
    }
    ImageData image;
    image.Width = width;
    image.Height = height;
    image.Pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

} // namespace engine
