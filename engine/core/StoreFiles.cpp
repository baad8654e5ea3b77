/*
 * Carries out file operations with POSIX and std::filesystem calls, and chooses which
 * implementation Default hands out. Failure comes back as the return value, with the reason in
 * `why` for each operation except Exists. Write, Flush, Rename and FlushFolder are separate steps,
 * so their order is up to the caller.
 */
#include "engine/core/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/FileBytes.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string Errno() { return std::strerror(errno); }

class SystemFiles final : public StoreFiles {
public:
    Read ReadFile(const fs::path& file, std::string& text, std::string& why) override {
        std::error_code ec;
        const fs::file_status status = fs::status(file, ec);
        // Tested before ec, which may be set for a missing file as well; the other order would
        // report it as Unreadable.
        if (status.type() == fs::file_type::not_found) return Read::Missing;
        if (ec || status.type() != fs::file_type::regular) {
            why = ec ? ec.message() : "not a regular file";
            return Read::Unreadable;
        }
        if (!ReadFileBytes(file, text, &why)) return Read::Unreadable;
        return Read::Ok;
    }

    bool Exists(const fs::path& path) override {
        std::error_code ec;
        // An error while looking gives false, the same as a missing path.
        return fs::exists(path, ec);
    }

    bool MakeFolder(const fs::path& folder, std::string& why) override {
        std::error_code ec;
        // A folder that is already there counts as success.
        fs::create_directories(folder, ec);
        if (ec) why = ec.message();
        return !ec;
    }

    bool Write(const fs::path& file, const std::string& text, std::string& why) override {
        // O_TRUNC empties an existing file at once, so a failure further down leaves it empty or
        // partly written.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            why = Errno();
            return false;
        }
        const char* data = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t wrote = ::write(fd, data, left);
            if (wrote < 0) {
                if (errno == EINTR) continue;
                // Read before close, which may change errno.
                why = Errno();
                ::close(fd);
                return false;
            }
            // A write may take only part: if 4096 of 10000 bytes go out, the next round starts at
            // byte 4096 with 5904 left.
            data += wrote;
            left -= static_cast<size_t>(wrote);
        }
        // A full disk may only show at close on some file systems.
        if (::close(fd) != 0) {
            why = Errno();
            return false;
        }
        return true;
    }

    bool Flush(const fs::path& file, std::string& why) override { return Sync(file, O_RDONLY, why); }
    bool FlushFolder(const fs::path& folder, std::string& why) override { return Sync(folder, O_RDONLY | O_DIRECTORY, why); }

    bool Rename(const fs::path& from, const fs::path& to, std::string& why) override {
        if (std::rename(from.c_str(), to.c_str()) == 0) return true;
        why = Errno();
        return false;
    }

    bool Link(const fs::path& file, const fs::path& name, std::string& why) override {
        // Fails if `name` already exists, unlike Rename, which replaces its target.
        if (::link(file.c_str(), name.c_str()) == 0) return true;
        why = Errno();
        return false;
    }

    // The bytes read and written again: the library's file copy brings its file streams and
    // their locales (tens of KB) into the browser's program for these small files.
    bool Copy(const fs::path& from, const fs::path& to, std::string& why) override {
        std::string text;
        if (!ReadFileBytes(from, text, &why)) return false;
        return Write(to, text, why);
    }

    bool Remove(const fs::path& file, std::string& why) override {
        // ENOENT means the file is already gone, which is the state the caller asked for.
        if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
        why = Errno();
        return false;
    }

private:
    static bool Sync(const fs::path& path, int flags, std::string& why) {
        // Write has closed its own descriptor by now; fsync acts on the file, so a newly opened
        // read-only one will do.
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0) {
            why = Errno();
            return false;
        }
        const bool ok = ::fsync(fd) == 0;
        if (!ok) why = Errno();
        ::close(fd);
        return ok;
    }
};

std::shared_ptr<StoreFiles>& DefaultSlot() {
    static std::shared_ptr<StoreFiles> files;
    return files;
}

} // namespace

std::shared_ptr<StoreFiles> StoreFiles::System() {
    static const std::shared_ptr<StoreFiles> files = std::make_shared<SystemFiles>();
    return files;
}

// Whoever already holds the earlier object keeps it alive through their shared pointer; only later
// calls to Default see the change.
void StoreFiles::SetDefault(std::shared_ptr<StoreFiles> files) { DefaultSlot() = std::move(files); }

std::shared_ptr<StoreFiles> StoreFiles::Default() {
    const std::shared_ptr<StoreFiles>& files = DefaultSlot();
    return files ? files : System();
}

} // namespace engine
