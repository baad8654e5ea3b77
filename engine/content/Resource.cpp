/*
 * Cuts a resource's name from its path; without a slash, the whole path is the name.
 */
#include "engine/content/Resource.h"

namespace engine {

std::string Resource::Name() const {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace engine
