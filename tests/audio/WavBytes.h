#pragma once
// Builds WAV files in memory for the tests.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest {

inline void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A RIFF/WAVE file with one "fmt " chunk (and an extra chunk before it) and one "data" chunk.
inline std::string Wav(std::uint16_t format, int channels, int rate, int bits, const std::string& pcm) {
    std::string fmt;
    Put16(fmt, format);
    Put16(fmt, static_cast<std::uint16_t>(channels));
    Put32(fmt, static_cast<std::uint32_t>(rate));
    Put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(fmt, static_cast<std::uint16_t>(bits));
    std::string body = "WAVE";
    body += "LIST";
    Put32(body, 3);
    body += "abc";
    body.push_back('\0'); // odd chunks are padded
    body += "fmt ";
    Put32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    Put32(body, static_cast<std::uint32_t>(pcm.size()));
    body += pcm;
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

inline std::string Pcm16(const std::vector<std::int16_t>& samples) {
    std::string s;
    for (std::int16_t v : samples) Put16(s, static_cast<std::uint16_t>(v));
    return s;
}

// A sine tone as 16-bit mono samples.
inline std::vector<std::int16_t> Sine(int rate, float seconds, float hertz, float amplitude) {
    std::vector<std::int16_t> samples(static_cast<size_t>(static_cast<float>(rate) * seconds));
    for (size_t i = 0; i < samples.size(); ++i) {
        double phase = 2 * 3.14159265358979 * hertz * static_cast<double>(i) / rate;
        samples[i] = static_cast<std::int16_t>(std::lround(std::sin(phase) * amplitude * 32767));
    }
    return samples;
}

} // namespace audiotest
