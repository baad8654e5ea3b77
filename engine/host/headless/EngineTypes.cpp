/*
 * Gathers the registration calls of the separate engine rooms into one function, so that
 * Host::Boot can make the component types and loaders known before the program's BeforeScene hooks
 * run and a scene is read.
 */
#include "engine/host/headless/EngineTypes.h"

#include "engine/anim/AnimationTypes.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/FxTypes.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterEngineTypes() {
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterAudioTypes();
    RegisterAudioLoaders();
    RegisterAssetLoaders();
    RegisterFxTypes();
    RegisterCameraTypes();
    RegisterInputTypes();
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterHeadlessHostTypes();
}

} // namespace engine
