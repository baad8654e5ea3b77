// The resource loader is written in the content room; until it is linked in, these tests
// load nothing by path. The real definition, when present, replaces this weak one.

#include "engine/content/Resource.h"

namespace engine {

[[gnu::weak]] std::shared_ptr<Resource> Resources::LoadTyped(std::type_index, std::string_view) { return nullptr; }

} // namespace engine
