/*
 * Keeps a copy of the loaded bytes as text, unparsed.
 */
#include "engine/content/TextAsset.h"

namespace engine {

std::shared_ptr<Resource> TextAsset::Load(const LoadRequest& request) { return std::make_shared<TextAsset>(request.Bytes); }

} // namespace engine
