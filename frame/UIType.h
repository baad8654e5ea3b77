#pragma once
// A panel descriptor: the resource path of the panel's template and the name the panel
// manager keys it by (the text after the last "/", or the whole path without one).

#include <string>

namespace Frame {

class UIType {
public:
    explicit UIType(std::string path) : Path(std::move(path)) {
        auto slash = Path.rfind('/');
        Name = slash == std::string::npos ? Path : Path.substr(slash + 1);
    }

    std::string Path;
    std::string Name;
};

} // namespace Frame
