// A WAV sound.

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto clip = engine::LoadWav(fuzz::Bytes(data, size), "Fuzz", "Sounds/Fuzz.wav");
    // A refused file gives no clip and ends the run normally; an accepted one must also survive
    // having its length taken.
    if (clip) (void)clip->Length();
    return 0;
}
