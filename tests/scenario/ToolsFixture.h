#pragma once
// In-process tools tests: every room's component types registered once, the build's content
// folder as the resource root and its layer table read.

#include <gtest/gtest.h>

#include "app/Registration.h"

#include "data/UIText.h"
#include "engine/content/LayerSettings.h"
#include "engine/content/Resource.h"
#include "tests/scenario/GameRun.h"
#include "tools/Autopilot.h"
#include "ui/GameUI.h"

namespace scenario {

class ToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool registered = false;
        if (!registered) {
            RegisterSchoolRunTypes();
            registered = true;
        }
        // The content as the game ships it: the source's plus what the build adds (the font).
        engine::Resources::SetRoot(BinaryDir() / "content");
        engine::Resources::ClearCache();
        engine::LoadLayerSettings();
    }
};

} // namespace scenario
