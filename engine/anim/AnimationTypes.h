#pragma once
// The animation room's registrations: the Animator component and the clip and controller loaders.

namespace engine {

void RegisterAnimationTypes();

} // namespace engine
