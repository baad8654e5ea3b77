// Whole files in one read: every byte (binary, empty, large), and a clear failure for what
// cannot be read, leaving the caller's buffer alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test runs at the same time apart. Within one process each call gives the
// same folder, so a test that uses it removes it at the end.
fs::path Folder() {
    fs::path dir = fs::temp_directory_path() / ("schoolrun-filebytes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

TEST(FileBytes, ReadsEveryByteOfAFile) {
    const fs::path dir = Folder();
    // The 17 extra bytes keep the size off a round block size. The pattern repeats every 251
    // bytes, so a lost or shifted block shows.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 % 251);
    // The binary case passes its length, 6, because a string built from the literal alone would
    // end at its leading zero byte.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "{\"a\": \"开始\"}\n"},
        {"binary", std::string("\0\x01\xff\r\n\x1a", 6)},
        {"large", large},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::ofstream(dir / name, std::ios::binary) << bytes;
        // Not empty at the start, so a read that appended, or skipped the empty file, would show.
        std::string read = "stale";
        ASSERT_TRUE(engine::ReadFileBytes(dir / name, read));
        EXPECT_EQ(read.size(), bytes.size());
        EXPECT_TRUE(read == bytes);
    }
    fs::remove_all(dir);
}

TEST(FileBytes, WhatCannotBeReadFailsAndSaysWhy) {
    const fs::path dir = Folder();
    const std::pair<const char*, fs::path> cases[] = {
        {"a missing file", dir / "missing.json"},
        {"a folder", dir},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        std::string bytes = "kept", why;
        EXPECT_FALSE(engine::ReadFileBytes(path, bytes, &why));
        EXPECT_EQ(bytes, "kept");
        EXPECT_FALSE(why.empty());
    }
    fs::remove_all(dir);
}

TEST(FileBytes, AStreamWithoutASizeIsReadToItsEnd) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string text(100000, 'x');
    // Larger than a pipe's buffer: written from a child so that the read drains it.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        size_t done = 0;
        // write may take part of the bytes, so the loop goes on from done.
        while (done < text.size()) {
            ssize_t n = ::write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now; while it stayed open, the read would never see the
    // end of the stream.
    std::string read;
    EXPECT_TRUE(engine::ReadFileBytes("/proc/self/fd/" + std::to_string(fds[0]), read));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(read.size(), text.size());
}

} // namespace
