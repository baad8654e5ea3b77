#pragma once
// The file operations of the key-value store, as one seam: the store calls nothing else to
// touch the disk. The default is the POSIX file system; a host may wrap it (the browser copies
// the folder into its own storage after each save) and tests put a faulty one in its place to
// stop a save or a recovery at any step (tests/core/StoreCrashTest.cpp).

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class StoreFiles {
public:
    virtual ~StoreFiles() = default;

    enum class Read { Ok, Missing, Unreadable };
    // The whole file into `text`; Unreadable with `why` for anything but a missing file.
    virtual Read ReadFile(const std::filesystem::path& file, std::string& text, std::string& why) = 0;
    virtual bool Exists(const std::filesystem::path& path) = 0;

    // Each step below is one operation; false with `why` when it did not happen.
    virtual bool MakeFolder(const std::filesystem::path& folder, std::string& why) = 0;
    // Creates or truncates `file` and writes `text` (not yet durable).
    virtual bool Write(const std::filesystem::path& file, const std::string& text, std::string& why) = 0;
    // Makes the file's bytes durable.
    virtual bool Flush(const std::filesystem::path& file, std::string& why) = 0;
    // Makes the folder's entries (names made by Rename and Link) durable.
    virtual bool FlushFolder(const std::filesystem::path& folder, std::string& why) = 0;
    // Replaces `to` with `from` in one step.
    virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) = 0;
    // A second name for the file; false when the file system has no hard links.
    virtual bool Link(const std::filesystem::path& file, const std::filesystem::path& name, std::string& why) = 0;
    virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string& why) = 0;
    // Removing a missing file succeeds.
    virtual bool Remove(const std::filesystem::path& file, std::string& why) = 0;

    // Called once a save is complete and durable (the browser mirrors the folder then).
    virtual void Saved(const std::filesystem::path& /*folder*/) {}

    // The POSIX file system.
    static std::shared_ptr<StoreFiles> System();
    // What stores opened from now on use; null goes back to System() (hosts, tests).
    static void SetDefault(std::shared_ptr<StoreFiles> files);
    static std::shared_ptr<StoreFiles> Default();
};

} // namespace engine
