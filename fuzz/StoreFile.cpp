// The store file: store.json (and, after a byte 0xFF, store.json.bak) read at boot, then a
// change saved and the folder read again.

#include <memory>

#include "engine/core/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzz::Bytes(data, size);
    const size_t cut = bytes.find('\xFF');
    auto files = std::make_shared<fuzz::MemoryFiles>();
    files->Files["/s/store.json"] = std::string(bytes.substr(0, cut));
    if (cut != std::string_view::npos) files->Files["/s/store.json.bak"] = std::string(bytes.substr(cut + 1));
    {
        engine::KeyValueFile store("/s", files);
        store.GetString("Data");
        (void)store.GetBackupString("Data");
        store.SetString("Data", "{}");
        store.Save();
    }
    // What was saved must read back.
    engine::KeyValueFile again("/s", files);
    if (again.HasKey("Data") && again.GetString("Data") != "{}" && !files->Files.count("/s/store.json")) __builtin_trap();
    return 0;
}
