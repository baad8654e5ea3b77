#pragma once
// The swipe detector's vocabulary: an id and its screen direction. These directions are
// mathematical (y up: "Up" is (0, 1, 0)), unlike pointer pixels, whose y grows downwards.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct DirectionId {
    std::string Id;
    Vec3 Direction;

    DirectionId(std::string id, Vec3 direction) : Id(std::move(id)), Direction(direction) {}

    static constexpr std::string_view ID_UP = "Up";
    static constexpr std::string_view ID_DOWN = "Down";
    static constexpr std::string_view ID_LEFT = "Left";
    static constexpr std::string_view ID_RIGHT = "Right";
    static constexpr std::string_view ID_UP_LEFT = "UpLeft";
    static constexpr std::string_view ID_UP_RIGHT = "UpRight";
    static constexpr std::string_view ID_DOWN_LEFT = "DownLeft";
    static constexpr std::string_view ID_DOWN_RIGHT = "DownRight";

    // Up, Down, Left, Right.
    static const std::vector<DirectionId>& FourDirections();
    // The four, then UpLeft, UpRight, DownLeft, DownRight (diagonals of unit length).
    static const std::vector<DirectionId>& EightDirections();
};

} // namespace engine
