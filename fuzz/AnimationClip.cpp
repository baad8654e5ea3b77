// An animation clip file.

#include "engine/anim/AnimationFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The result is dropped: a refused clip is as good as a read one, and only a crash fails the
    // run.
    engine::ReadAnimationClip(fuzz::Bytes(data, size), "Fuzz.anim.json", "Fuzz");
    return 0;
}
