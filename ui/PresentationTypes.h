#pragma once

namespace Frame {

// Registers the presentation's components (toast, layout fitter) for content.
void RegisterPresentationTypes();

} // namespace Frame
