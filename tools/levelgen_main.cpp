// levelgen: expands town maps into level prefabs.
//   levelgen MAP.json OUT.prefab.json     write one level
//   levelgen --check MAP.json OUT.prefab.json   exit 1 when OUT differs from what MAP gives
//   levelgen --stress ROADS OUT.prefab.json     a generated stress town (a student per 5 roads)

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileBytes.h"
#include "tools/LevelImporter.h"
#include "tools/TownMap.h"

namespace {

bool ReadFile(const std::string& path, std::string& text) { return engine::ReadFileBytes(path, text); }

bool Write(const std::string& outPath, const std::string& prefab) {
    std::ofstream out(outPath, std::ios::binary);
    out << prefab;
    if (!out) {
        std::fprintf(stderr, "levelgen: cannot write %s\n", outPath.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--stress") {
        char* end = nullptr;
        long roads = std::strtol(argv[2], &end, 10);
        if (*end != '\0' || roads < 10 || roads > 100000) {
            std::fprintf(stderr, "levelgen: --stress wants a road count from 10 to 100000, not \"%s\"\n", argv[2]);
            return 2;
        }
        int count = static_cast<int>(roads);
        return Write(argv[3], tools::LevelPrefabText(tools::StressTown(count, count / 5))) ? 0 : 1;
    }
    bool check = argc == 4 && std::string(argv[1]) == "--check";
    if (argc != 3 && !check) {
        std::fputs("usage: levelgen [--check] MAP.json OUT.prefab.json | levelgen --stress ROADS OUT.prefab.json\n", stderr);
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
    return Write(outPath, prefab) ? 0 : 1;
}
