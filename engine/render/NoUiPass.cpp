// The UI toolkit is not in this build: canvases are not drawn.
#include "engine/render/UiPass.h"

namespace engine {

std::unique_ptr<UiPass> CreateUiPass() { return nullptr; }

} // namespace engine
