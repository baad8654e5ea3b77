#pragma once
// Archive operations the game never needed: they do nothing and report nothing.

#include <optional>
#include <string>
#include <vector>

namespace Frame {

class ZipUtil {
public:
    static void Unzip(const std::string& zipFilePath, const std::string& location);
    static void Zip(const std::string& zipFileName, const std::vector<std::string>& files);
    // No list at all (not an empty one).
    static std::optional<std::vector<std::string>> ZipDirectoryContents(const std::string& zipFileName, const std::string& directoryPath);
};

} // namespace Frame
