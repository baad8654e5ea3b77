#include "engine/core/FileBytes.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

bool ReadFileBytes(const std::filesystem::path& file, std::string& bytes, std::string* why) {
    auto failed = [why](const char* what, int error) {
        if (why) *why = std::string(what) + (error ? std::string(": ") + std::strerror(error) : std::string());
        return false;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed("cannot open", errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return failed("cannot tell its size", errno);
    if (S_ISDIR(info.st_mode)) return failed("is a folder", 0);
    const bool sized = S_ISREG(info.st_mode);
    // A regular file: one read of its size (the loop only resumes an interrupted read).
    // Anything else (a pipe, /dev/stdin) has no size and is read to its end.
    std::string read(sized ? static_cast<size_t>(info.st_size) : 0, '\0');
    size_t have = 0;
    while (true) {
        if (!sized && have == read.size()) read.resize(have + 65536);
        if (sized && have == read.size()) break;
        const ssize_t got = ::read(fd, read.data() + have, read.size() - have);
        if (got < 0) {
            if (errno == EINTR) continue;
            return failed("read failed", errno);
        }
        if (got == 0) {
            if (sized) return failed("the file shrank while it was read", 0);
            break;
        }
        have += static_cast<size_t>(got);
    }
    read.resize(have);
    bytes = std::move(read);
    return true;
}

} // namespace engine
