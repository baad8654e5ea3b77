// A glTF binary model (the town's .glb files, or an artist's export).

#include "engine/assets/Model.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto model = engine::LoadModelGlb(fuzz::Bytes(data, size), "Models/Fuzz.glb");
    if (model) {
        // A model the loader hands out is drawable: whole triangles, every index a vertex.
        if (model->Indices.empty() || model->Indices.size() % 3 != 0) __builtin_trap();
        for (std::uint32_t i : model->Indices) {
            if (i >= model->Vertices.size()) __builtin_trap();
        }
    }
    return 0;
}
