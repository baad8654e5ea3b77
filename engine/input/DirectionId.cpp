/*
 * Builds the two swipe direction tables on first use and hands out references to the same lists
 * afterwards. The eight-way table begins as a copy of the four-way one, so a change to that
 * reaches both.
 */
#include "engine/input/DirectionId.h"

#include <cmath>

namespace engine {

const std::vector<DirectionId>& DirectionId::FourDirections() {
    static const std::vector<DirectionId> four{
        {std::string(ID_UP), {0, 1, 0}},
        {std::string(ID_DOWN), {0, -1, 0}},
        {std::string(ID_LEFT), {-1, 0, 0}},
        {std::string(ID_RIGHT), {1, 0, 0}},
    };
    return four;
}

const std::vector<DirectionId>& DirectionId::EightDirections() {
    static const std::vector<DirectionId> eight = [] {
        // The square root of 0.5 is about 0.7071, so (-d, d) has length 1 and its dot products
        // compare fairly with the straight directions.
        const float d = std::sqrt(0.5f);
        std::vector<DirectionId> list = FourDirections();
        list.emplace_back(std::string(ID_UP_LEFT), Vec3(-d, d, 0));
        list.emplace_back(std::string(ID_UP_RIGHT), Vec3(d, d, 0));
        list.emplace_back(std::string(ID_DOWN_LEFT), Vec3(-d, -d, 0));
        list.emplace_back(std::string(ID_DOWN_RIGHT), Vec3(d, -d, 0));
        return list;
    }();
    return eight;
}

} // namespace engine
