#pragma once

namespace Frame {

// Registers the presentation's components (toast, layout fitter, coin effects) for content.
void RegisterPresentationTypes();

} // namespace Frame
