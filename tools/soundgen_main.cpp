// soundgen: writes the game's sounds into a folder (the build's content/Sounds), every sound
// the generator makes, as Ogg Vorbis (what the game ships) or, with --wav, as 16-bit WAV.
// A file of the same name in the other format is removed, so that only one answers.
//   soundgen [--wav] DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/OggEncode.h"
#include "tools/SoundSynth.h"

int main(int argc, char** argv) {
    const bool wav = argc == 3 && std::string(argv[1]) == "--wav";
    if (argc != 2 && !wav) {
        std::fputs("usage: soundgen [--wav] DIR\n", stderr);
        return 2;
    }
    const std::string dir = argv[argc - 1];
    for (const tools::SynthSound& sound : tools::SynthesiseGameSounds()) {
        const std::string base = dir + "/" + sound.Name;
        auto bytes = wav ? tools::WavBytes(sound.Samples) : tools::OggVorbisBytes(sound.Samples, tools::SynthRate);
        if (bytes.empty()) {
            std::fprintf(stderr, "soundgen: cannot encode %s\n", sound.Name.c_str());
            return 1;
        }
        const std::string path = base + (wav ? ".wav" : ".ogg");
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
        std::error_code ec;
        std::filesystem::remove(base + (wav ? ".ogg" : ".wav"), ec);
    }
    return 0;
}
