// soundgen: writes the game's sounds into a folder (content/Sounds).
//   soundgen DIR

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/SoundSynth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: soundgen DIR\n", stderr);
        return 2;
    }
    for (const tools::SynthSound& sound : tools::SynthesiseGameSounds()) {
        std::string path = std::string(argv[1]) + "/" + sound.Name + ".wav";
        auto bytes = tools::WavBytes(sound.Samples);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
