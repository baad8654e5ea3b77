// The save document: the "Data" text of the store, read by the game at boot (a damaged one
// is set aside and the game starts); the document it writes back must read as itself.

#include <memory>

#include "data/GameData.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "frame/StaticState.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

namespace {

std::string Boot(const std::shared_ptr<fuzz::MemoryFiles>& files) {
    Frame::GameData::DestroyInstance();
    auto store = engine::KeyValueStore::Open("/s", files);
    store->SetSaveOnChange(true);
    engine::KeyValueStore::SetDefault(std::move(store));
    Frame::GameData::Instance().ReadJson();
    return engine::KeyValueStore::GetString(Frame::GameData::Key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Frame::StaticState::ResetAllForTests();
    // One world for every run, as the game has one: messages the boot posts go to it and are
    // delivered at the end of the run.
    static engine::World world;
    auto files = std::make_shared<fuzz::MemoryFiles>();
    {
        engine::KeyValueFile seed("/s", files);
        seed.SetString(Frame::GameData::Key, fuzz::Bytes(data, size));
        seed.Save();
    }
    const std::string first = Boot(files);
    // The next boot reads what this one wrote, unchanged.
    if (Boot(files) != first) __builtin_trap();
    Frame::GameData::DestroyInstance();
    engine::KeyValueStore::SetDefault(nullptr);
    world.Step(1.0f / 60);
    return 0;
}
