/*
 * Makes SwipeDetector known to the component registry through its own RegisterType.
 */
#include "engine/input/InputTypes.h"

#include "engine/input/SwipeDetector.h"

namespace engine {

void RegisterInputTypes() { SwipeDetector::RegisterType(); }

} // namespace engine
