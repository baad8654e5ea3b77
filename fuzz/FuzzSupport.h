/*
 * Lets a target swap the disk for a map from path text to file content: it fills Files, hands the
 * object to the store and can look at Files afterwards. Paths are compared as text, so "/s/a" and
 * "/s/./a" are two files. Folders are not recorded; making or flushing one succeeds and changes
 * nothing.
 */
#pragma once
// What every fuzz target shares: a quiet log (each bad input logs its one line; the fuzzer
// would drown in them), and the store's files kept in memory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/StoreFiles.h"

namespace fuzz {

inline void Quiet() { engine::Log::SetConsole(false); }

// The view owns nothing and has no terminating zero: it is good only while `data` lives.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// A folder of files in memory, for the store: the same operations, no disk.
class MemoryFiles final : public engine::StoreFiles {
public:
    std::map<std::string, std::string> Files;

    Read ReadFile(const std::filesystem::path& file, std::string& text, std::string&) override {
        auto it = Files.find(file.string());
        // `text` keeps its old content here; only Ok fills it.
        if (it == Files.end()) return Read::Missing;
        text = it->second;
        return Read::Ok;
    }
    bool Exists(const std::filesystem::path& path) override { return Files.count(path.string()) > 0; }
    bool MakeFolder(const std::filesystem::path&, std::string&) override { return true; }
    bool Write(const std::filesystem::path& file, const std::string& text, std::string&) override {
        Files[file.string()] = text;
        return true;
    }
    bool Flush(const std::filesystem::path&, std::string&) override { return true; }
    bool FlushFolder(const std::filesystem::path&, std::string&) override { return true; }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) override {
        auto it = Files.find(from.string());
        if (it == Files.end()) {
            why = "missing";
            return false;
        }
        // The text is taken out before the erase, which ends `it`. A file already at `to` is
        // replaced, and renaming a file to itself keeps it.
        std::string text = std::move(it->second);
        Files.erase(it);
        Files[to.string()] = std::move(text);
        return true;
    }
    bool Link(const std::filesystem::path& file, const std::filesystem::path& name, std::string& why) override {
        // A copy stands in for a link, so a later Write to one name leaves the other as it was.
        return Copy(file, name, why);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) override {
        auto it = Files.find(from.string());
        if (it == Files.end()) {
            why = "missing";
            return false;
        }
        Files[to.string()] = it->second;
        return true;
    }
    bool Remove(const std::filesystem::path& file, std::string&) override {
        // Removing a file that is not there also succeeds.
        Files.erase(file.string());
        return true;
    }
};

} // namespace fuzz
