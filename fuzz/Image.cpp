// An image (sprites, textures).

#include "engine/assets/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = engine::LoadImagePng(fuzz::Bytes(data, size), "Sprites/Fuzz.png");
    // Four elements a pixel: 2 by 3 needs 24. A failed load must keep this too, with an empty
    // buffer for a zero size. Widening before the product avoids int overflow.
    if (image.Pixels.size() != static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 4) __builtin_trap();
    return 0;
}
