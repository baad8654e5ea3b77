/*
 * Finds the default content folder and reads text files for the hosts.
 */
#include "engine/host/headless/HostFiles.h"

#include <system_error>

#include "engine/core/FileBytes.h"

namespace engine {

namespace fs = std::filesystem;

std::filesystem::path DefaultContentFolder() {
    std::error_code ec;
    // This link exists on Linux. Elsewhere the read sets ec and the search falls through to the
    // built-in path, or to "content" under the working directory.
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = program.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside;
    }
#ifdef SCHOOLRUN_CONTENT_DIR
    return SCHOOLRUN_CONTENT_DIR;
#else
    return "content";
#endif
}

bool ReadTextFile(const std::string& file, std::string& text) {
    return ReadFileBytes(file, text);
}

} // namespace engine
