#pragma once
// The tunable game record on the boot object, authored with the scene. Each array holds one
// element per playable level: element level - 1 belongs to level number `level`.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameConfig : public engine::Component {
public:
    ENGINE_COMPONENT(GameConfig)
    static void RegisterType();

    // The camera's end pose of one level.
    struct CameraArg {
        engine::Vec3 Pos{0, 0, 0}; // world position
        engine::Vec3 Rot{0, 0, 0}; // world Euler angles, degrees

        template <class V>
        void Visit(V& v) {
            v("Pos", Pos);
            v("Rot", Rot);
        }
    };

    // Speed factor of a boarding student's approach to the bus, per second.
    float MoveSpeed = 10;
    std::vector<CameraArg> cameraArgs;
    // Distance budget per level, in world units driven.
    std::vector<float> LevelDis;
    // Remaining budget at or below which the clock's warning plays, per level.
    std::vector<float> LevelRemainDis;
};
