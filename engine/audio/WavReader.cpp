// RIFF/WAVE: PCM 8, 16, 24 or 32 bit and 32-bit float, mono or stereo; everything becomes
// 16-bit PCM. Chunks other than "fmt " and "data" are skipped.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Built byte by byte, so a field reads the same at any alignment and on any byte order: 44 AC 00
// 00 gives 44100.
std::uint32_t U32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Format tags of the "fmt " chunk. The extensible one is a wrapper: LoadWav replaces it with the
// tag inside before it judges the format.
constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Converts one little-endian sample to 16 bits. Wider integers lose their low bytes without
// rounding, so the 24-bit bytes 12 34 56 give 0x5634. The default case relies on LoadWav having
// limited the bit depths.
std::int16_t FromSample(const unsigned char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::uint32_t raw = U32(p);
        std::memcpy(&f, &raw, sizeof f);
        // Without this a NaN would leave fmin as 1.0 and sound at full scale; infinities become
        // silence too.
        if (!std::isfinite(f)) f = 0;
        f = std::fmax(-1.0f, std::fmin(1.0f, f));
        return static_cast<std::int16_t>(std::lround(f * 32767.0f));
    }
    switch (bits) {
    // 8-bit samples are unsigned around 128: 0 gives -32768, 128 gives 0 and 255 gives 32512.
    case 8: return static_cast<std::int16_t>((int(p[0]) - 128) << 8);
    case 16: return static_cast<std::int16_t>(U16(p));
    case 24: return static_cast<std::int16_t>(U16(p + 1));
    default: return static_cast<std::int16_t>(U16(p + 2)); // 32-bit: keep the top half
    }
}

} // namespace

// Gathers the format and the place of the samples in one walk over the chunks and validates them
// afterwards, so the two chunks may come in either order. If one is repeated, the last one read
// counts.
std::shared_ptr<AudioClip> LoadWav(std::string_view bytes, std::string name, std::string_view file) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Log::Error(std::string(file) + ": not a readable WAV file (" + why + ")");
        return nullptr;
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        return fail("no RIFF/WAVE header");
    }

    std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    std::uint32_t rate = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmSize = 0;
    for (size_t at = 12; at + 8 <= size;) {
        const unsigned char* chunk = data + at;
        size_t chunkSize = U32(chunk + 4);
        size_t body = at + 8;
        size_t available = size - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || available < 16) return fail("short format chunk");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            blockAlign = U16(chunk + 20);
            bits = U16(chunk + 22);
            if (format == FormatExtensible) {
                if (chunkSize < 40 || available < 40) return fail("short extensible format chunk");
                format = U16(chunk + 8 + 24); // the first two bytes of the sub-format GUID
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            pcm = chunk + 8;
            pcmSize = std::min(chunkSize, available); // a truncated file keeps what it has
        }
        // Ends the walk at a chunk that claims more than is left, after its usable part was taken.
        // The step below then passes the end by at most the padding byte; a 5-byte chunk takes up
        // 6.
        if (chunkSize > available) break;
        at = body + chunkSize + (chunkSize & 1); // chunks are padded to even sizes
    }

    if (format == 0) return fail("no format chunk");
    if (!pcm) return fail("no data chunk");
    const bool isFloat = format == FormatFloat;
    if (format != FormatPcm && !isFloat) return fail("compressed format " + std::to_string(format));
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        return fail(std::to_string(bits) + "-bit samples");
    }
    if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels");
    // Beyond any sound card's rate: a damaged header, and one that would not fit the clip's int.
    if (rate == 0 || rate > 384000) return fail("sample rate " + std::to_string(rate));
    const size_t sampleBytes = bits / 8u;
    // Samples are read sampleBytes apart, so blocks must be packed without gaps: 24-bit stereo
    // needs 3 * 2 = 6. This also rules out zero as the divisor below.
    if (blockAlign != sampleBytes * channels) return fail("block size " + std::to_string(blockAlign));

    // Dividing first drops a partial block at the end: 1003 bytes of 16-bit stereo are 250 blocks,
    // so 500 samples.
    const size_t count = pcmSize / blockAlign * channels;
    std::vector<std::int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) samples[i] = FromSample(pcm + i * sampleBytes, bits, isFloat);
    return std::make_shared<AudioClip>(std::move(name), channels, static_cast<int>(rate), std::move(samples));
}

} // namespace engine
