#include "app/Registration.h"

#include "data/DataTypes.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/FxTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "game/GameTypes.h"
#include "tools/Autopilot.h"
#include "ui/GameUI.h"
#include "ui/PresentationTypes.h"

void RegisterSchoolRunTypes() {
    engine::RegisterPhysicsTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAudioLoaders();
    engine::RegisterAssetLoaders();
    engine::RegisterFxTypes();
    engine::RegisterCameraTypes();
    engine::RegisterInputTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    Frame::RegisterFrameTypes();
    Frame::RegisterDataTypes();
    Frame::RegisterPresentationTypes();
    RegisterGameTypes();
    GameUI::RegisterType();
    tools::RegisterToolTypes();
}
