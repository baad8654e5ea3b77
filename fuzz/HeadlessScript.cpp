// The headless host's input script (--script FILE).

#include "engine/host/headless/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = engine::InputScript::Parse(fuzz::Bytes(data, size), "fuzz.script", error);
    if (script) {
        // The events file writes each event; bytes that are not UTF-8 become U+FFFD there.
        for (const auto& event : script->Events) (void)event.Fields().dump(-1, ' ', false, engine::Json::error_handler_t::replace);
    } else if (error.empty()) {
        __builtin_trap(); // a refused script always says why
    }
    return 0;
}
