/*
 * Renders short clips as doubles at SynthRate and turns them into 16-bit samples. Each generator
 * takes a zeroed buffer from Silence, then either mixes notes into it with AddNote or computes the
 * waveform sample by sample. SynthesiseGameSounds runs the results through Quantise and names
 * them. WavBytes is a separate last step that puts a file header before the samples.
 */
#include "tools/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Twelve semitones double the frequency, so 12 gives 880 Hz and 3 gives about 523 Hz. The divisor
// is 12.0 because integer division would drop the fraction.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds a note with a short attack and a release that reaches zero inside the note, so that
// notes never click and a loop made of whole notes joins without a seam.
void AddNote(std::vector<double>& out, double start, double length, double freq, double gain, double brightness = 0.3) {
    const size_t first = static_cast<size_t>(start * SynthRate);
    const size_t count = static_cast<size_t>(length * SynthRate);
    // A note running past the end of the buffer is cut there, so callers size the buffer to hold
    // the last release.
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / SynthRate;
        double attack = std::min(1.0, t / 0.01);
        double release = std::min(1.0, (length - t) / 0.04);
        // At t = 0 the attack is 0 and it reaches 1 after 10 ms; the release falls over the last
        // 40 ms, on top of an exponential decay.
        double env = attack * std::max(0.0, release) * std::exp(-2.5 * t);
        double phase = 2 * Pi * freq * t;
        double v = std::sin(phase) + brightness * std::sin(2 * phase) + brightness * 0.5 * std::sin(3 * phase);
        // Adding lets overlapping notes mix; the sum may pass 1, which Quantise clamps.
        out[first + i] += gain * env * v;
    }
}

std::vector<std::int16_t> Quantise(const std::vector<double>& in) {
    std::vector<std::int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        double v = std::clamp(in[i], -1.0, 1.0);
        // Full scale is 32000, inside the 16-bit limit of 32767, so 0.5 becomes 16000.
        out[i] = static_cast<std::int16_t>(std::lround(v * 32000.0));
    }
    return out;
}

std::vector<double> Silence(double seconds) { return std::vector<double>(static_cast<size_t>(seconds * SynthRate), 0.0); }

// Eight bars of a bouncy tune over a bass line, 120 beats a minute: loops end to start.
std::vector<double> Background() {
    const double beat = 0.25;
    // Sixteen steps of 0.25 s make 4 s, and four bass notes of 1 s each fill the same span, so
    // both parts end at the loop point.
    auto out = Silence(beat * 16);
    const int melody[16] = {3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 12, 10, 7, 5};
    const int bass[4] = {-21, -16, -18, -14};
    for (int i = 0; i < 16; ++i) AddNote(out, i * beat, beat, Note(melody[i]), 0.22, 0.2);
    for (int i = 0; i < 4; ++i) AddNote(out, i * beat * 4, beat * 4, Note(bass[i]), 0.28, 0.5);
    return out;
}

std::vector<double> Appear() {
    auto out = Silence(0.5);
    const int notes[4] = {0, 4, 7, 12};
    for (int i = 0; i < 4; ++i) AddNote(out, i * 0.08, 0.26, Note(notes[i]), 0.35);
    return out;
}

// A low engine hum whose partials all finish whole cycles in one second, so it loops.
std::vector<double> Drive() {
    auto out = Silence(1.0);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SynthRate;
        // Swings between 0 and 1 eight times a second and modulates the 110 Hz partial only.
        double rumble = 0.5 + 0.5 * std::sin(2 * Pi * 8 * t);
        out[i] = 0.25 * std::sin(2 * Pi * 55 * t) + 0.12 * std::sin(2 * Pi * 110 * t) * rumble + 0.05 * std::sin(2 * Pi * 165 * t);
    }
    return out;
}

std::vector<double> Success() {
    auto out = Silence(1.2);
    const int notes[5] = {3, 7, 10, 15, 19};
    for (int i = 0; i < 4; ++i) AddNote(out, i * 0.12, 0.3, Note(notes[i]), 0.3);
    // Starts where a fifth step would, at 4 * 0.12 s, with the fourth note repeated beneath it;
    // both end at 1.18 s, inside the buffer.
    AddNote(out, 0.48, 0.7, Note(notes[4]), 0.35);
    AddNote(out, 0.48, 0.7, Note(notes[3]), 0.2);
    return out;
}

std::vector<double> PickUp() {
    auto out = Silence(0.25);
    AddNote(out, 0.0, 0.1, Note(12), 0.35, 0.1);
    AddNote(out, 0.08, 0.17, Note(19), 0.35, 0.1);
    return out;
}

// A dull knock for a closed road: a low thud that drops in pitch, with no bright partials.
std::vector<double> Bump() {
    auto out = Silence(0.22);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / SynthRate;
        double env = std::min(1.0, t / 0.004) * std::exp(-18.0 * t) * std::min(1.0, (0.22 - t) / 0.03);
        double freq = 70.0 + 60.0 * std::exp(-25.0 * t);
        out[i] = 0.55 * env * std::sin(2 * Pi * freq * t) + 0.12 * env * std::sin(2 * Pi * freq * 1.5 * t);
    }
    return out;
}

std::vector<double> Gold() {
    auto out = Silence(0.2);
    AddNote(out, 0.0, 0.08, Note(24), 0.3, 0.05);
    AddNote(out, 0.05, 0.15, Note(31), 0.3, 0.05);
    return out;
}

// Low byte first, as WAV requires: 0x1234 is written as 34 12. Bits above the sixteenth are
// dropped.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

} // namespace

std::vector<SynthSound> SynthesiseGameSounds() {
    return {
        {"背景音乐", Quantise(Background())},
        {"出现", Quantise(Appear())},
        {"开车", Quantise(Drive())},
        {"成功", Quantise(Success())},
        {"接人", Quantise(PickUp())},
        {"金币音", Quantise(Gold())},
        {"碰壁", Quantise(Bump())},
    };
}

std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int rate) {
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + data);
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own tag and this field: the 44-byte header less 8 is 36.
    Put32(b, 36 + data);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1); // PCM
    Put16(b, 1); // mono
    Put32(b, static_cast<std::uint32_t>(rate));
    Put32(b, static_cast<std::uint32_t>(rate * 2));
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, data);
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    for (std::int16_t s : samples) Put16(b, static_cast<std::uint16_t>(s));
    return b;
}

} // namespace tools
