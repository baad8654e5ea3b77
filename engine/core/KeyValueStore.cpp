#include "engine/core/KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/FileBytes.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The browser keeps the folder's files in its local storage, under their paths; the browser
// host writes them back into the in-memory folder before the store opens. The bytes are the
// files' own, so the document is the same text as on the desktop.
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
#endif

namespace engine {

namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

KeyValueStore::SaveFailureHook& Hook() {
    static KeyValueStore::SaveFailureHook hook;
    return hook;
}

std::unique_ptr<KeyValueFile>& DefaultSlot() {
    static std::unique_ptr<KeyValueFile> store;
    return store;
}

std::string Errno() { return std::strerror(errno); }

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

enum class ReadResult { Ok, Missing, Unreadable };

ReadResult ReadFile(const fs::path& path, std::string& text, std::string& why) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return ReadResult::Missing;
    if (ec || status.type() != fs::file_type::regular) {
        why = ec ? ec.message() : "not a regular file";
        return ReadResult::Unreadable;
    }
    if (!ReadFileBytes(path, text, &why)) return ReadResult::Unreadable;
    return ReadResult::Ok;
}

// "/" + key with '~' and '/' escaped as JSON pointers need.
std::string PointerTo(const std::string& key) {
    std::string out = "/";
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// The document, or nothing with `why` saying what is wrong and where.
std::optional<ordered_json> ParseDocument(const std::string& text, std::string& why) {
    ordered_json document;
    try {
        document = ordered_json::parse(text);
    } catch (const ordered_json::parse_error& e) {
        why = json::ParseErrorText(e);
        return std::nullopt;
    }
    if (!document.is_object()) {
        why = std::string("the document is ") + document.type_name() + ", not an object of texts";
        return std::nullopt;
    }
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            why = "the member " + PointerTo(key) + " is " + value.type_name() + ", not a text";
            return std::nullopt;
        }
    }
    return document;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Renames a damaged store.json out of the way; the new name, or empty if that failed too.
fs::path MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    fs::path target = base;
    for (int n = 1; Exists(target); ++n) target = base + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) return {};
    return target;
}

bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t wrote = ::write(fd, data, left);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += wrote;
        left -= static_cast<size_t>(wrote);
    }
    return true;
}

bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes `backup` a second name of `file`, replacing any older backup in one step.
bool KeepBackup(const fs::path& file, const fs::path& backup) {
    const fs::path staging = backup.string() + ".new";
    ::unlink(staging.c_str());
    if (::link(file.c_str(), staging.c_str()) == 0) {
        if (std::rename(staging.c_str(), backup.c_str()) == 0) return true;
        ::unlink(staging.c_str());
        return false;
    }
    // No hard links on this file system: copy instead.
    std::error_code ec;
    fs::copy_file(file, staging, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    if (std::rename(staging.c_str(), backup.c_str()) != 0) {
        ::unlink(staging.c_str());
        return false;
    }
    return true;
}

} // namespace

KeyValueFile::KeyValueFile(fs::path folder) : folder(std::move(folder)) { Load(); }

void KeyValueFile::Load() {
    const fs::path file = FilePath();
    const fs::path backup = folder / "store.json.bak";
    std::string text;
    std::string why;
    const ReadResult read = ReadFile(file, text, why);
    if (read == ReadResult::Unreadable) {
        blocked = true;
        Log::Error("KeyValueStore: cannot read " + file.string() + ": " + why + "; saves are refused so it is not overwritten");
        return;
    }

    std::string backupText;
    std::string backupWhy;
    std::optional<ordered_json> backupDocument;
    auto readBackup = [&]() {
        if (ReadFile(backup, backupText, backupWhy) == ReadResult::Ok) backupDocument = ParseDocument(backupText, backupWhy);
        return backupDocument.has_value();
    };

    if (read == ReadResult::Missing) {
        // A save that could not make a hard link may have stopped between its two renames.
        if (!Exists(backup)) return;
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

    const fs::path aside = MoveAside(file);
    const std::string kept = aside.empty() ? "; it could not be moved aside (" + Errno() + "), saves are refused"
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
    if (entries.erase(std::string(key)) > 0) Changed();
}

void KeyValueFile::DeleteAll() {
    entries = ordered_json::object();
    Changed();
}

std::optional<std::string> KeyValueFile::GetBackupString(std::string_view key) const {
    std::string text;
    std::string why;
    if (ReadFile(folder / "store.json.bak", text, why) != ReadResult::Ok) return std::nullopt;
    std::optional<ordered_json> document = ParseDocument(text, why);
    if (!document) return std::nullopt;
    auto it = document->find(key);
    if (it == document->end()) return std::nullopt;
    return it->get<std::string>();
}

void KeyValueFile::Changed() {
    if (saveOnChange) Save();
}

bool KeyValueFile::Save() {
    const fs::path file = FilePath();
    const fs::path temporary = folder / "store.json.tmp";
    auto fail = [&](const std::string& step) {
        Log::Error("KeyValueStore: cannot save " + file.string() + ": " + step + "; the previous file is unchanged");
        ::unlink(temporary.c_str());
        return false;
    };
    if (blocked) {
        Log::Error("KeyValueStore: not saving " + file.string() + ": it could not be read or moved aside when opened");
        return false;
    }

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot make the folder " + folder.string() + " (" + ec.message() + ")");

    // Bytes that are not UTF-8 become U+FFFD rather than stopping the save.
    const std::string text = entries.dump(4, ' ', false, ordered_json::error_handler_t::replace) + "\n";

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create " + temporary.string() + " (" + Errno() + ")");
    if (!WriteAll(fd, text)) {
        const std::string why = Errno();
        ::close(fd);
        return fail("cannot write " + temporary.string() + " (" + why + ")");
    }
    if (::fsync(fd) != 0) {
        const std::string why = Errno();
        ::close(fd);
        return fail("cannot flush " + temporary.string() + " (" + why + ")");
    }
    if (::close(fd) != 0) return fail("cannot close " + temporary.string() + " (" + Errno() + ")");

    if (Hook() && Hook()(temporary)) return fail("stopped by the test hook before the rename");

    if (Exists(file) && !KeepBackup(file, folder / "store.json.bak")) {
        return fail("cannot keep the backup store.json.bak (" + Errno() + ")");
    }
    if (std::rename(temporary.c_str(), file.c_str()) != 0) return fail("cannot rename " + temporary.string() + " (" + Errno() + ")");
    // The rename is durable only once the folder itself is on disk.
    if (!SyncFolder(folder)) Log::Warning("KeyValueStore: cannot flush the folder " + folder.string() + ": " + Errno());
#ifdef __EMSCRIPTEN__
    // The folder lives in memory and goes with the page; the browser's storage keeps it.
    MirrorToBrowserStorage(folder.c_str());
#endif
    return true;
}

std::unique_ptr<KeyValueFile> KeyValueStore::Open(const fs::path& folder) { return std::make_unique<KeyValueFile>(folder); }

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
std::optional<std::string> KeyValueStore::GetBackupString(std::string_view key) { return Default().GetBackupString(key); }

void KeyValueStore::SetSaveFailureHookForTests(SaveFailureHook hook) { Hook() = std::move(hook); }

} // namespace engine
