// The level generator's town map, expanded into a level prefab when it reads.

#include "fuzz/FuzzSupport.h"
#include "tools/LevelImporter.h"
#include "tools/TownMap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto map = tools::ParseTownMap(std::string(fuzz::Bytes(data, size)), "fuzz.json");
    if (map) (void)tools::LevelPrefabText(*map);
    return 0;
}
