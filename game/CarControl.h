#pragma once
// The school bus: turns swipes into a heading and a driving direction, probes the road for
// open sides every frame while the level runs, drives, and reacts to road, student and
// school trigger volumes. It also relays the bus model's animation events that start the
// level, and resets for each new level.
//
// Road pieces are triggers on the layer "Road"; a piece's first child is its marker, whose
// name opens axes: "x" drives along z, "z" along x, "cross" both. Obstacles are colliders on
// the layer "Obstract".

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/TriggerReceiver.h"

namespace engine {
class Animator;
class Node;
} // namespace engine

class AniEventManager;

class CarControl : public engine::Component, public engine::TriggerReceiver {
public:
    ENGINE_COMPONENT(CarControl)
    static void RegisterType();

    // Driving direction bits; at most one is set, 0 is stopped.
    static constexpr int DirBack = 1;
    static constexpr int DirLeft = 2;
    static constexpr int DirForward = 4;
    static constexpr int DirRight = 8;

    // --- steering ---
    // The bus's own probes (offset added to the bus position as a world vector, length).
    engine::Vec3 rightoffset{0, 0, 0};
    float rightdis = 1;
    engine::Vec3 leftoffset{0, 0, 0};
    float leftdis = 1;
    engine::Vec3 frontoffset{0, 0, 0};
    float frontdis = 0.5f;
    engine::Vec3 backoffset{0, 0, 0};
    float backdis = 1;
    int direction = 0;
    // Permission flags: may drive +z, -z, -x, +x.
    bool up = true;
    bool down = true;
    bool left = true;
    bool right = true;
    // The bus's probes re-assigned to the world directions for the current heading.
    engine::Vec3 _rightoffset{0, 0, 0};
    float _rightdis = 1;
    engine::Vec3 _leftoffset{0, 0, 0};
    float _leftdis = 1;
    engine::Vec3 _frontoffset{0, 0, 0};
    float _frontdis = 0.5f;
    engine::Vec3 _backoffset{0, 0, 0};
    float _backdis = 1;
    // The current road marker, and the one at the bus's start.
    engine::Ref<engine::Node> HitRoad;
    engine::Ref<engine::Node> StartPos;

    // --- motion ---
    float carSpeed = 2;
    engine::Ref<engine::Node> CarApearEffect;
    engine::Ref<engine::Node> ArriveEffect;
    // Feedback only (no rule or timing hangs on them): sparkles where a student boards, a
    // puff at the bumper when the road ahead is closed.
    engine::Ref<engine::Node> PickupEffect;
    engine::Ref<engine::Node> BumpEffect;
    engine::Ref<AniEventManager> aniEvent;
    // The controller on the node of `aniEvent`, found at creation.
    engine::Ref<engine::Animator> animator;
    bool aboard = false;
    engine::Vec3 lastPos{0, 0, 0};
    bool carSound = false;

    // Bound to the swipe detector by content.
    void OnSwipeHandler(const std::string& id);
    void CancleSwipe();

    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();

    // The per-frame probe step: the four permission flags from obstacles and the marker.
    void ProbeRoad();

    // Level restart.
    void ReStart();
    void AniEvent_AniEventHandle(const std::string& arg);
    void CarMove();
    void StopSound();

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // A turn: the flag it tests, whether it snaps x (else z), its yaw, its bit, and the own
    // probes that become world right, left, forward and back.
    struct Turn;
    void Apply(const Turn& turn);
    void AssignWorldProbes(int heading);
    // A refused swipe or a stop at a closed road: a short shake of the bus model, a dull
    // sound and a puff. The shake moves the model only, never the bus or its probes.
    void Bump();
    void StepBump();

    float bumpLeft = 0;  // seconds of shake left
    bool wasOpen = true; // the road ahead was open last frame
};
