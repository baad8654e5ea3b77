#pragma once
// Every case starts with the framework's class-wide state reset and a fresh world.

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "frame/StaticState.h"

namespace frametest {

constexpr float Dt = 1.0f / 60;

class FrameTest : public ::testing::Test {
protected:
    FrameTest() { Frame::StaticState::ResetAllForTests(); }
    void TearDown() override { Frame::StaticState::ResetAllForTests(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Step(Dt);
    }

    engine::World world;
};

} // namespace frametest
