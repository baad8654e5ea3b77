// An animator controller file; its clip paths name a clip that exists and one that does not.

#include "engine/anim/AnimationFormat.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto known = engine::ReadAnimationClip(R"({"length": 1, "events": [{"time": 0.5, "text": "Half"}]})", "Ok.anim.json", "Ok");
    engine::ReadAnimatorController(fuzz::Bytes(data, size), "Fuzz.controller.json",
                                   [&](const std::string& path) { return path == "Ok" ? known : nullptr; });
    return 0;
}
