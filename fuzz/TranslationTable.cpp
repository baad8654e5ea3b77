// The translation table (Configs/Translation.json), read as the game reads it, then used.

#include "data/Localisation.h"
#include "data/Tables.h"
#include "engine/core/JsonRecord.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Translations table;
    engine::json::FromText(fuzz::Bytes(data, size), table, "Configs/Translation.json");
    Frame::Translate(table, Language::En, "开始");
    Frame::Translate(table, Language::Ch, "Start");
    return 0;
}
