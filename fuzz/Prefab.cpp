// A prefab file, with every component type of the game registered, instantiated into a world
// when it reads and destroyed again.

#include "app/Registration.h"
#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    RegisterSchoolRunTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto prefab = engine::Prefab::Parse(fuzz::Bytes(data, size), "Prefabs/Fuzz.prefab.json");
    if (!prefab) return 0;
    engine::World world;
    prefab->Instantiate(world, nullptr);
    world.Step(1.0f / 60);
    return 0;
}
