// An Ogg Vorbis sound. The reader refuses pages whose checksum is wrong, which would stop
// nearly every mutation there; half the runs mend the checksums first, so the decoder
// itself is fuzzed too.

#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {

void MendChecksums(std::string& bytes) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    size_t at = 0;
    while (bytes.size() - at >= 27 && std::memcmp(data + at, "OggS", 4) == 0) {
        const size_t segments = data[at + 26];
        if (bytes.size() - at < 27 + segments) return;
        size_t length = 27 + segments;
        for (size_t i = 0; i < segments; ++i) length += data[at + 27 + i];
        if (bytes.size() - at < length) return;
        const std::uint32_t crc = engine::oggcheck::PageChecksum(data + at, length);
        for (int b = 0; b < 4; ++b) data[at + 22 + b] = static_cast<unsigned char>(crc >> (8 * b));
        at += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(fuzz::Bytes(data, size));
    if (size % 2 == 0) MendChecksums(bytes);
    auto clip = engine::LoadOgg(bytes, "Fuzz", "Sounds/Fuzz.ogg");
    if (clip) (void)clip->Length();
    return 0;
}
