/*
 * Turns the bytes of a PNG into 8-bit RGBA pixels, with each check made before the step that
 * relies on it. LoadImagePng limits the byte count, CheckPng walks the chunks, stb reads the size
 * from the header, and a size within the limits goes on to be decoded and copied into an
 * ImageData. Each refusal logs one line with the file's name and returns an empty ImageData, which
 * tests false.
 */
#include "engine/assets/Image.h"

#include <cstdint>
#include <limits>
#include <string>

#include <stb_image.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The largest picture read: sprites and textures are far smaller, and a few bytes of header
// can claim gigabytes of pixels.
constexpr int MaxSide = 8192;
// Tighter than the side limit alone: 8192x2048 is exactly this many pixels and passes, 8192x4096
// is refused. At four bytes a pixel it caps the decoded picture at 64 MiB.
constexpr long long MaxPixels = 4096LL * 4096LL;

// The PNG's chunks, walked before stb sees them: stb sizes its buffer by a chunk's declared
// length before it looks for the bytes, so every chunk must lie inside the file.
bool CheckPng(std::string_view bytes, std::string& why) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.compare(0, 8, std::string_view(signature, 8)) != 0) {
        why = "not a PNG file";
        return false;
    }
    auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 | static_cast<unsigned char>(bytes[at + 3]);
    };
    for (size_t at = 8;;) {
        // A chunk takes 12 bytes besides its data: length, type and checksum. `at` never passes
        // the end, so the subtraction cannot wrap; a file that runs out before IEND stops here.
        if (bytes.size() - at < 12) {
            why = "cut short at byte " + std::to_string(at);
            return false;
        }
        const std::uint64_t length = u32(at);
        if (length > bytes.size() - at - 12) {
            why = "the chunk at byte " + std::to_string(at) + " is longer than the file (cut short?)";
            return false;
        }
        if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
        // The first chunk, at byte 8 with 13 bytes of data, puts the next at 8 + 12 + 13 = 33.
        at += 12 + static_cast<size_t>(length);
    }
}

} // namespace

ImageData LoadImagePng(std::string_view bytes, std::string_view file) {
    int width = 0, height = 0, channels = 0;
    // stb takes the length as an int, so a larger file must be refused before the casts below.
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::Error(std::string(file) + ": not a readable image (" + (bytes.empty() ? "empty" : "too large") + ")");
        return {};
    }
    if (std::string why; !CheckPng(bytes, why)) {
        Log::Error(std::string(file) + ": not a readable image (" + why + ")");
        return {};
    }
    // stb's own header reader gives the size before anything is decoded.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width, &height, &channels)) {
        const char* reason = stbi_failure_reason();
        Log::Error(std::string(file) + ": not a readable image (" + (reason ? reason : "unknown") + ")");
        return {};
    }
    if (width < 1 || height < 1 || width > MaxSide || height > MaxSide || static_cast<long long>(width) * height > MaxPixels) {
        Log::Error(std::string(file) + ": the image is " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels; at most " + std::to_string(MaxSide) + " a side and " + std::to_string(MaxPixels) + " in all are read");
        return {};
    }
    // The last argument asks for four channels whatever the file holds. `channels` still receives
    // the file's own count, so the copy below multiplies by 4 and not by it.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                                  static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (!pixels || width < 1 || height < 1) {
        const char* reason = pixels ? "no pixels" : stbi_failure_reason();
        if (pixels) stbi_image_free(pixels);
        Log::Error(std::string(file) + ": not a readable image (" + (reason ? reason : "unknown") + ")");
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
