/*
 * Keeps a flat set of texts in memory and mirrors it to store.json through a StoreFiles object.
 * Opening a store loads the document, falling back to store.json.bak when the main file is missing
 * or damaged. Edits change memory first and reach the disk through Save, at once if saveOnChange
 * is set. A store whose file could not be read or moved aside is blocked: it still answers and
 * takes edits, but Save refuses to write. The static KeyValueStore calls forward to one default
 * store, opened on first use.
 */
#include "engine/core/KeyValueStore.h"

#include <cstdio>
#include <ctime>
#include <optional>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

// A function-local static is built on first call, so a caller running during static initialization
// still finds it ready. The reference lets the setter replace it in place.
KeyValueStore::SaveFailureHook& Hook() {
    static KeyValueStore::SaveFailureHook hook;
    return hook;
}

std::unique_ptr<KeyValueFile>& DefaultSlot() {
    static std::unique_ptr<KeyValueFile> store;
    return store;
}

// "/" + key with '~' and '/' escaped as JSON pointers need.
std::string PointerTo(const std::string& key) {
    std::string out = "/";
    for (char c : key) {
        // Each character is escaped once, in a single pass: "a/b~c" becomes "/a~1b~0c".
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The document, or nothing with `why` saying what is wrong and where.
std::optional<ordered_json> ParseDocument(const std::string& text, std::string& why) {
    std::optional<ordered_json> parsed = json::Parse(text, why);
    if (!parsed) return std::nullopt;
    ordered_json& document = *parsed;
    if (!document.is_object()) {
        why = std::string("the document is ") + document.type_name() + ", not an object of texts";
        return std::nullopt;
    }
    // One member that is not a text rejects the whole document. GetString and GetBackupString rely
    // on this: get<std::string>() throws on any other type.
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            why = "the member " + PointerTo(key) + " is " + value.type_name() + ", not a text";
            return std::nullopt;
        }
    }
    return parsed;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // As strftime's "%Y%m%dT%H%M%SZ": the browser's strftime is 7 KB of script for this one stamp.
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as "200001".
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                  utc.tm_min, utc.tm_sec);
    return text;
}

// Renames a damaged store.json out of the way; the new name, or empty with `why` if that failed.
fs::path MoveAside(StoreFiles& files, const fs::path& file, std::string& why) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    // The stamp only resolves seconds; a second damaged file within the same one gets "-1", the
    // next "-2", so an earlier one is not replaced.
    for (int n = 1; files.Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (!files.Rename(file, target, why)) return {};
    return target;
}

// Makes `backup` a copy of `file`, replacing any older backup in one step: until the last
// rename the old backup is whole, after it the new one is.
bool KeepBackup(StoreFiles& files, const fs::path& file, const fs::path& backup, std::string& why) {
    const fs::path staging = backup.string() + ".new";
    // A staging file left by an interrupted run would stand in the way, since a hard link cannot
    // be made over an existing name.
    if (!files.Remove(staging, why)) return false;
    if (!files.Link(file, staging, why)) {
        // No hard links on this file system: copy instead, and make the copy durable.
        if (!files.Copy(file, staging, why) || !files.Flush(staging, why)) {
            // Cleanup gets its own text so that `why` still holds the failure that mattered.
            std::string ignored;
            files.Remove(staging, ignored);
            return false;
        }
    }
    if (files.Rename(staging, backup, why)) return true;
    std::string ignored;
    files.Remove(staging, ignored);
    return false;
}

} // namespace

// A null `files` selects the default implementation. Load comes last because it uses both members.
KeyValueFile::KeyValueFile(fs::path folder, std::shared_ptr<StoreFiles> files)
    : folder(std::move(folder)), files(files ? std::move(files) : StoreFiles::Default()) {
    Load();
}

void KeyValueFile::Load() {
    const fs::path file = FilePath();
    const fs::path backup = folder / "store.json.bak";
    std::string text;
    std::string why;
    const StoreFiles::Read read = files->ReadFile(file, text, why);
    if (read == StoreFiles::Read::Unreadable) {
        blocked = true;
        Log::Error("KeyValueStore: cannot read " + file.string() + ": " + why + "; saves are refused so it is not overwritten");
        return;
    }

    std::string backupText;
    std::string backupWhy;
    std::optional<ordered_json> backupDocument;
    auto readBackup = [&]() {
        if (files->ReadFile(backup, backupText, backupWhy) == StoreFiles::Read::Ok) backupDocument = ParseDocument(backupText, backupWhy);
        return backupDocument.has_value();
    };

    if (read == StoreFiles::Read::Missing) {
        // A save that could not make a hard link may have stopped between its two renames.
        if (!files->Exists(backup)) return;
        // The store is not blocked here. The next save finds no store.json, so it skips the backup
        // step and leaves this good backup in place.
        if (readBackup()) {
            entries = std::move(*backupDocument);
            Log::Warning("KeyValueStore: " + file.string() + " is missing; read " + backup.string());
        } else {
            Log::Error("KeyValueStore: " + file.string() + " is missing and " + backup.string() + " is damaged (" + backupWhy +
                       "); starting empty");
        }
        return;
    }

    if (std::optional<ordered_json> document = ParseDocument(text, why)) {
        entries = std::move(*document);
        return;
    }

    std::string asideWhy;
    // Moving the damaged file away before recovering frees the name store.json. Left there, it
    // would be copied over the good backup by the next save that refreshes it.
    const fs::path aside = MoveAside(*files, file, asideWhy);
    const std::string kept = aside.empty() ? "; it could not be moved aside (" + asideWhy + "), saves are refused"
                                           : "; the damaged file is kept as " + aside.string();
    if (aside.empty()) blocked = true;
    if (readBackup()) {
        entries = std::move(*backupDocument);
        Log::Error("KeyValueStore: " + file.string() + " is damaged (" + why + "); recovered from " + backup.string() + kept);
    } else {
        Log::Error("KeyValueStore: " + file.string() + " is damaged (" + why + "); no usable backup, starting empty" + kept);
    }
}

std::string KeyValueFile::GetString(std::string_view key, std::string_view fallback) const {
    auto it = entries.find(key);
    if (it == entries.end()) return std::string(fallback);
    return it->get<std::string>();
}

void KeyValueFile::SetString(std::string_view key, std::string_view value) {
    entries[std::string(key)] = std::string(value);
    Changed();
}

bool KeyValueFile::HasKey(std::string_view key) const { return entries.contains(key); }

void KeyValueFile::DeleteKey(std::string_view key) {
    // Deleting an absent key changes nothing and so causes no save.
    if (entries.erase(std::string(key)) > 0) Changed();
}

void KeyValueFile::DeleteAll() {
    entries = ordered_json::object();
    Changed();
}

std::optional<std::string> KeyValueFile::GetBackupString(std::string_view key) const {
    std::string text;
    std::string why;
    // Read from disk on each call, leaving `entries` untouched. A missing, unreadable or damaged
    // backup gives the same empty result as an absent key.
    if (files->ReadFile(folder / "store.json.bak", text, why) != StoreFiles::Read::Ok) return std::nullopt;
    std::optional<ordered_json> document = ParseDocument(text, why);
    if (!document) return std::nullopt;
    auto it = document->find(key);
    if (it == document->end()) return std::nullopt;
    return it->get<std::string>();
}

void KeyValueFile::Changed() {
    if (saveOnChange) Save();
}

void KeyValueFile::SetStrings(const std::vector<std::pair<std::string, std::string>>& values, Backup backup) {
    // All values go in before the one save, so the file never holds half the group and the backup
    // is refreshed at most once. If a key repeats, the last value wins.
    for (const auto& [key, value] : values) entries[key] = value;
    if (!saveOnChange) return;
    Save(backup);
}

// On failure the edits stay in memory, so a later call can try again with them.
bool KeyValueFile::Save(Backup backup) {
    const fs::path file = FilePath();
    const fs::path temporary = folder / "store.json.tmp";
    auto fail = [&](const std::string& step, const std::string& why) {
        Log::Error("KeyValueStore: cannot save " + file.string() + ": " + step + " (" + why + "); the previous file is unchanged");
        std::string ignored;
        files->Remove(temporary, ignored);
        return false;
    };
    if (blocked) {
        Log::Error("KeyValueStore: not saving " + file.string() + ": it could not be read or moved aside when opened");
        return false;
    }

    std::string why;
    if (!files->MakeFolder(folder, why)) return fail("cannot make the folder " + folder.string(), why);

    // Bytes that are not UTF-8 become U+FFFD rather than stopping the save.
    const std::string text = entries.dump(4, ' ', false, ordered_json::error_handler_t::replace) + "\n";

    // The order keeps a whole document on the disk at every step: the new text is complete and
    // durable before anything is replaced; store.json is the backup before the new text takes
    // its name; each replacement is one rename.
    if (!files->Write(temporary, text, why)) return fail("cannot write " + temporary.string(), why);
    // Without this flush, a power cut after the rename could leave store.json naming a file whose
    // bytes never reached the disk.
    if (!files->Flush(temporary, why)) return fail("cannot flush " + temporary.string(), why);

    // At this point the new text is complete but store.json and its backup are both untouched. An
    // unset hook tests false and is skipped.
    if (Hook() && Hook()(temporary)) return fail("stopped by the test hook before the rename", "test");

    // With a hard link, backup and store.json are briefly the same file. The rename below moves
    // only the name store.json to the new text, so the backup keeps the old one; writing
    // store.json in place would change both.
    if (backup == Backup::Refresh && files->Exists(file) && !KeepBackup(*files, file, folder / "store.json.bak", why)) {
        return fail("cannot keep the backup store.json.bak", why);
    }
    if (!files->Rename(temporary, file, why)) return fail("cannot rename " + temporary.string(), why);
    // The rename is durable only once the folder itself is on disk.
    if (!files->FlushFolder(folder, why)) Log::Warning("KeyValueStore: cannot flush the folder " + folder.string() + ": " + why);
    files->Saved(folder);
    return true;
}

std::unique_ptr<KeyValueFile> KeyValueStore::Open(const fs::path& folder, std::shared_ptr<StoreFiles> files) {
    return std::make_unique<KeyValueFile>(folder, std::move(files));
}

// Destroys the previous store, so references obtained from Default() end here. Passing null makes
// the next Default() open a fresh one. A store set this way keeps its own saveOnChange setting.
void KeyValueStore::SetDefault(std::unique_ptr<KeyValueFile> store) { DefaultSlot() = std::move(store); }

KeyValueFile& KeyValueStore::Default() {
    std::unique_ptr<KeyValueFile>& slot = DefaultSlot();
    if (!slot) {
        slot = Open(Application::PersistentDataPath());
        // Game code never flushes the store itself.
        slot->SetSaveOnChange(true);
    }
    return *slot;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) { return Default().GetString(key, fallback); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Default().SetString(key, value); }
bool KeyValueStore::HasKey(std::string_view key) { return Default().HasKey(key); }
void KeyValueStore::DeleteKey(std::string_view key) { Default().DeleteKey(key); }
void KeyValueStore::DeleteAll() { Default().DeleteAll(); }
bool KeyValueStore::Save() { return Default().Save(); }
void KeyValueStore::SetStrings(const std::vector<std::pair<std::string, std::string>>& values, KeyValueFile::Backup backup) {
    Default().SetStrings(values, backup);
}
std::optional<std::string> KeyValueStore::GetBackupString(std::string_view key) { return Default().GetBackupString(key); }

void KeyValueStore::SetSaveFailureHookForTests(SaveFailureHook hook) { Hook() = std::move(hook); }

} // namespace engine
