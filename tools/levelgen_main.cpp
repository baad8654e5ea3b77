// levelgen: expands town maps into level prefabs.
//   levelgen MAP.json OUT.prefab.json     write one level
//   levelgen --check MAP.json OUT.prefab.json   exit 1 when OUT differs from what MAP gives

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/LevelImporter.h"
#include "tools/TownMap.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool check = argc == 4 && std::string(argv[1]) == "--check";
    if (argc != 3 && !check) {
        std::fputs("usage: levelgen [--check] MAP.json OUT.prefab.json\n", stderr);
        return 2;
    }
    std::string mapPath = argv[check ? 2 : 1], outPath = argv[check ? 3 : 2], text;
    // Bounded before a byte is read: the importer's work grows with the map's area.
    std::error_code ec;
    const auto size = std::filesystem::file_size(mapPath, ec);
    if (!ec && size > tools::MaxTownMapBytes) {
        std::fprintf(stderr, "levelgen: %s: the file is %ju bytes; a town map is at most %zu bytes and %d cells a side\n", mapPath.c_str(),
                     static_cast<std::uintmax_t>(size), tools::MaxTownMapBytes, tools::MaxTownMapSide);
        return 1;
    }
    if (!ReadFile(mapPath, text)) {
        std::fprintf(stderr, "levelgen: cannot read %s\n", mapPath.c_str());
        return 1;
    }
    auto map = tools::ParseTownMap(text, mapPath);
    if (!map) return 1;
    std::string prefab = tools::LevelPrefabText(*map);
    if (check) {
        std::string committed;
        if (!ReadFile(outPath, committed) || committed != prefab) {
            std::fprintf(stderr, "levelgen: %s is not what %s gives; run levelgen again\n", outPath.c_str(), mapPath.c_str());
            return 1;
        }
        return 0;
    }
    std::ofstream out(outPath, std::ios::binary);
    out << prefab;
    if (!out) {
        std::fprintf(stderr, "levelgen: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}
