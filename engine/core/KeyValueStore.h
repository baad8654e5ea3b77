#pragma once
// The persistent key-value store: texts by key in one JSON document, store.json, in a folder.
// Saves are atomic and keep the previous document as store.json.bak; a damaged document is
// recovered from the backup or moved aside, never overwritten. See docs/save-location.md.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/StoreFiles.h"

namespace engine {

// One folder's store.
class KeyValueFile {
public:
    // Reads `folder`/store.json now; a missing file is an empty store. The folder is made on save.
    // Every file operation goes through `files` (null: StoreFiles::Default()).
    explicit KeyValueFile(std::filesystem::path folder, std::shared_ptr<StoreFiles> files = nullptr);

    // Whether a save first makes the current store.json the backup.
    enum class Backup {
        Refresh, // the normal save: store.json.bak becomes the document as it was
        Keep,    // store.json.bak stays as it is: the caller is recovering from it and the
                 // current store.json holds damage that must not replace the good copy
    };

    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Sets several texts as one change: one save when saving on change.
    void SetStrings(const std::vector<std::pair<std::string, std::string>>& values, Backup backup = Backup::Refresh);

    // Writes the document atomically. False (with one error line) leaves the file as it was.
    bool Save(Backup backup = Backup::Refresh);

    // With this on, every change saves at once (the process-wide store runs so).
    void SetSaveOnChange(bool value) { saveOnChange = value; }

    // The text under `key` in store.json.bak, or nothing when the backup is missing, damaged or
    // lacks the key. Read from the disk on each call; the store itself is not changed.
    std::optional<std::string> GetBackupString(std::string_view key) const;

    const std::filesystem::path& Folder() const { return folder; }
    std::filesystem::path FilePath() const { return folder / "store.json"; }

private:
    void Load();
    void Changed();

    std::filesystem::path folder;
    nlohmann::ordered_json entries = nlohmann::ordered_json::object();
    // Set when store.json exists but could not be read: saving would destroy it.
    bool blocked = false;
    bool saveOnChange = false;
    std::shared_ptr<StoreFiles> files;
};

// The process's store, opened on first use at Application::PersistentDataPath()/store.json.
class KeyValueStore {
public:
    static std::unique_ptr<KeyValueFile> Open(const std::filesystem::path& folder, std::shared_ptr<StoreFiles> files = nullptr);
    // Points the static calls at another store (hosts, tests); null goes back to the lazy default.
    static void SetDefault(std::unique_ptr<KeyValueFile> store);
    static KeyValueFile& Default();

    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    static void SetStrings(const std::vector<std::pair<std::string, std::string>>& values,
                           KeyValueFile::Backup backup = KeyValueFile::Backup::Refresh);
    static std::optional<std::string> GetBackupString(std::string_view key);

    // Called after the temporary file is written and synced, before it replaces store.json;
    // returning true fails the save there. Empty function to remove.
    using SaveFailureHook = std::function<bool(const std::filesystem::path& temporaryFile)>;
    static void SetSaveFailureHookForTests(SaveFailureHook hook);
};

} // namespace engine
