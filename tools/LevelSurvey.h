#pragma once
// What a level gives the bus to drive on, read from a live level: the road pieces with their
// markers, which way the bus may leave each one (the game's own probe rule: the marker's axis
// and no obstacle close by), the students, the school and the start. The validator and the
// solver work on this; it needs the level instantiated in the current world.

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace tools {

// Swipe directions, in the order of the swipe ids "Up", "Down", "Left", "Right".
enum class Heading { Up = 0, Down = 1, Left = 2, Right = 3 };
const char* SwipeId(Heading heading);
engine::Vec3 HeadingVector(Heading heading);

struct RoadStop {
    engine::Node* Piece = nullptr;
    std::string Marker;
    engine::Vec3 Position{0, 0, 0};
    std::array<int, 4> Next{-1, -1, -1, -1}; // the neighbouring piece that way, by Heading
    std::array<bool, 4> Open{};              // the bus may drive that way from here
};

struct LevelSurvey {
    std::string Source;
    float CellSize = 0;
    std::vector<RoadStop> Stops;
    int Start = -1;                 // the piece under the bus
    int School = -1;                // the piece under the school's trigger
    std::vector<int> Students;      // the piece under each student's trigger, in "NPC" order
    std::vector<std::string> Problems; // "where: what is wrong"

    // The piece whose trigger the point lies in (within `reach` on x and z), or -1.
    int PieceAt(engine::Vec3 point, float reach) const;
};

LevelSurvey SurveyLevel(engine::Node& level, const std::string& source);

} // namespace tools
