#pragma once
// Files every host reads outside the content folder.

#include <filesystem>
#include <string>

namespace engine {

// Next to the program first (an installed copy carries its content), then the build's.
std::filesystem::path DefaultContentFolder();
// A whole file (an input script); false when it cannot be read.
bool ReadTextFile(const std::string& file, std::string& text);

} // namespace engine
