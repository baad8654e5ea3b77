#pragma once
// The store's files with a fault at one chosen step, for crash-point tests. Steps are the
// operations that change the disk (make folder, write, flush, flush folder, rename, link,
// copy, remove), counted from 1. Stop(k) is a kill at step k: a write there leaves half its
// bytes, any other step does not happen, and nothing after it reaches the disk. Fail(k) fails
// step k alone, as a full disk or a refused rename would.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StoreFiles.h"

class FaultyFiles final : public engine::StoreFiles {
public:
    enum class Mode { None, Stop, Fail };

    static std::shared_ptr<FaultyFiles> Stop(int step) { return Make(Mode::Stop, step); }
    static std::shared_ptr<FaultyFiles> Fail(int step) { return Make(Mode::Fail, step); }
    static std::shared_ptr<FaultyFiles> Counting() { return Make(Mode::None, 0); }

    // Steps seen so far (the faulty one included), and their names ("rename store.json.tmp").
    int Steps() const { return steps; }
    const std::vector<std::string>& Names() const { return names; }
    bool Stopped() const { return stopped; }
    // A file system without hard links: Link fails, the store copies instead.
    bool NoLinks = false;

    Read ReadFile(const std::filesystem::path& file, std::string& text, std::string& why) override {
        return inner->ReadFile(file, text, why);
    }
    bool Exists(const std::filesystem::path& path) override { return inner->Exists(path); }

    bool MakeFolder(const std::filesystem::path& folder, std::string& why) override {
        return Step("make folder", folder, why) && inner->MakeFolder(folder, why);
    }
    bool Write(const std::filesystem::path& file, const std::string& text, std::string& why) override {
        if (!Step("write", file, why)) {
            // Killed mid-write: the first half of the bytes are in the file.
            if (killedNow) inner->Write(file, text.substr(0, text.size() / 2), why);
            return false;
        }
        return inner->Write(file, text, why);
    }
    bool Flush(const std::filesystem::path& file, std::string& why) override { return Step("flush", file, why) && inner->Flush(file, why); }
    bool FlushFolder(const std::filesystem::path& folder, std::string& why) override {
        return Step("flush folder", folder, why) && inner->FlushFolder(folder, why);
    }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) override {
        return Step("rename", from, why) && inner->Rename(from, to, why);
    }
    bool Link(const std::filesystem::path& file, const std::filesystem::path& name, std::string& why) override {
        if (!Step("link", file, why)) return false;
        if (NoLinks) {
            why = "no hard links here";
            return false;
        }
        return inner->Link(file, name, why);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) override {
        if (!Step("copy", from, why)) {
            if (killedNow) {
                // Killed mid-copy: half a file under the new name.
                std::string text, ignored;
                if (inner->ReadFile(from, text, ignored) == Read::Ok) inner->Write(to, text.substr(0, text.size() / 2), ignored);
            }
            return false;
        }
        return inner->Copy(from, to, why);
    }
    bool Remove(const std::filesystem::path& file, std::string& why) override { return Step("remove", file, why) && inner->Remove(file, why); }

private:
    static std::shared_ptr<FaultyFiles> Make(Mode mode, int step) {
        auto files = std::make_shared<FaultyFiles>();
        files->mode = mode;
        files->at = step;
        return files;
    }

    bool Step(const char* what, const std::filesystem::path& path, std::string& why) {
        killedNow = false;
        if (stopped) {
            why = "the program was killed";
            return false;
        }
        ++steps;
        names.push_back(std::string(what) + " " + path.filename().string());
        if (steps != at) return true;
        if (mode == Mode::Stop) {
            stopped = true;
            killedNow = true;
            why = "the program was killed";
            return false;
        }
        if (mode == Mode::Fail) {
            why = "injected failure";
            return false;
        }
        return true;
    }

    std::shared_ptr<engine::StoreFiles> inner = engine::StoreFiles::System();
    Mode mode = Mode::None;
    int at = 0;
    int steps = 0;
    bool stopped = false;
    bool killedNow = false; // the step in hand is the one killed
    std::vector<std::string> names;
};
