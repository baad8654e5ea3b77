#pragma once
// Whole files in one read, the buffer sized from the file: no stream copying chunk by chunk,
// no second pass. Every reader of the engine, its hosts and its tools goes through it.

#include <filesystem>
#include <string>

namespace engine {

// The file's bytes in `bytes`; false (with `bytes` left alone) when it cannot be opened or
// read to its end. `why`, when given, says what failed.
bool ReadFileBytes(const std::filesystem::path& file, std::string& bytes, std::string* why = nullptr);

} // namespace engine
