#include "engine/host/web/BrowserPlatform.h"

#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/StoreFiles.h"

// The browser keeps the folder's files in its local storage, under their paths; the browser
// host writes them back into the in-memory folder before the store opens (WebPage.cpp). The
// bytes are the files' own, so the document is the same text as on the desktop.
EM_JS(void, MirrorToBrowserStorage, (const char* folder), {
    var dir = UTF8ToString(folder);
    try {
        ["store.json", "store.json.bak"].forEach(function(name) {
            var path = dir + "/" + name;
            if (FS.analyzePath(path).exists) localStorage.setItem(path, FS.readFile(path, {encoding: "utf8"}));
            else localStorage.removeItem(path);
        });
    } catch (e) {
        console.error("KeyValueStore: the browser did not keep the save (" + e + ")");
        return;
    }
    if (Module["onStoreSaved"]) Module["onStoreSaved"]();
});

// The browser's language as a BCP 47 tag ("en-US", "zh-CN").
EM_JS(void, BrowserLanguage, (char* out, int size), {
    stringToUTF8(navigator.language || "", out, size);
});

namespace engine::web {

namespace {

// The in-memory file system of the page, mirrored after each complete save.
class BrowserStoreFiles final : public StoreFiles {
public:
    explicit BrowserStoreFiles(std::shared_ptr<StoreFiles> inner) : inner(std::move(inner)) {}

    Read ReadFile(const std::filesystem::path& file, std::string& text, std::string& why) override { return inner->ReadFile(file, text, why); }
    bool Exists(const std::filesystem::path& path) override { return inner->Exists(path); }
    bool MakeFolder(const std::filesystem::path& folder, std::string& why) override { return inner->MakeFolder(folder, why); }
    bool Write(const std::filesystem::path& file, const std::string& text, std::string& why) override { return inner->Write(file, text, why); }
    bool Flush(const std::filesystem::path& file, std::string& why) override { return inner->Flush(file, why); }
    bool FlushFolder(const std::filesystem::path& folder, std::string& why) override { return inner->FlushFolder(folder, why); }
    bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) override {
        return inner->Rename(from, to, why);
    }
    bool Link(const std::filesystem::path& file, const std::filesystem::path& name, std::string& why) override {
        return inner->Link(file, name, why);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) override {
        return inner->Copy(from, to, why);
    }
    bool Remove(const std::filesystem::path& file, std::string& why) override { return inner->Remove(file, why); }
    // The folder lives in memory and goes with the page; the browser's storage keeps it.
    void Saved(const std::filesystem::path& folder) override { MirrorToBrowserStorage(folder.c_str()); }

private:
    std::shared_ptr<StoreFiles> inner;
};

} // namespace

void UseBrowserPlatform() {
    StoreFiles::SetDefault(std::make_shared<BrowserStoreFiles>(StoreFiles::System()));
    char tag[64] = {};
    BrowserLanguage(tag, sizeof tag);
    Application::SetSystemLanguage(SystemLanguageFromLocale(tag));
}

} // namespace engine::web
