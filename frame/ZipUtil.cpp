/*
 * Gives callers something to link against without touching the disk; test the optional from
 * ZipDirectoryContents before reading it.
 */
#include "frame/ZipUtil.h"

namespace Frame {

void ZipUtil::Unzip(const std::string&, const std::string&) {}

void ZipUtil::Zip(const std::string&, const std::vector<std::string>&) {}

std::optional<std::vector<std::string>> ZipUtil::ZipDirectoryContents(const std::string&, const std::string&) { return std::nullopt; }

} // namespace Frame
