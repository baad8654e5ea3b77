#pragma once
// In-process tools tests: every room's component types registered once, the source tree's
// content folder as the resource root and its layer table read.

#include <gtest/gtest.h>

#include "data/DataTypes.h"
#include "data/UIText.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/LayerSettings.h"
#include "engine/content/Resource.h"
#include "engine/fx/FxTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "game/GameTypes.h"
#include "tests/scenario/GameRun.h"
#include "tools/Autopilot.h"
#include "ui/GameUI.h"

namespace scenario {

class ToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool registered = false;
        if (!registered) {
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
            RegisterGameTypes();
            GameUI::RegisterType();
            tools::RegisterToolTypes();
            registered = true;
        }
        engine::Resources::SetRoot(SourceDir() / "content");
        engine::Resources::ClearCache();
        engine::LoadLayerSettings();
    }
};

} // namespace scenario
