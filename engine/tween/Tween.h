#pragma once
// The static facades over the current world's tween system.
//
//   Tween::Move(camera, pose.Pos, 0.8f).SetEase(Ease::Linear).SetId("Game");
//   Tween::Rotate(camera, pose.Rot, 0.8f).SetEase(Ease::Linear).SetId("Game").OnComplete(jumpOff);
//   Tweens::Kill("Game");
//
// A node given as the subject is also the tween's target (SetTarget replaces it for the kill
// rules; the node must still be alive for the tween to run). The default ease is OutQuad.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/Tweeners.h"

namespace engine {

class TweenSystem;

class Tween {
public:
    // Positions: world, local, and one world axis.
    static TweenHandle Move(Node* node, Vec3 to, float duration);
    static TweenHandle LocalMove(Node* node, Vec3 to, float duration);
    static TweenHandle MoveX(Node* node, float to, float duration);
    static TweenHandle MoveY(Node* node, float to, float duration);
    static TweenHandle MoveZ(Node* node, float to, float duration);

    // Rotations to Euler angles in degrees.
    static TweenHandle Rotate(Node* node, Vec3 toDegrees, float duration, RotateMode mode = RotateMode::Shortest);
    static TweenHandle LocalRotate(Node* node, Vec3 toDegrees, float duration, RotateMode mode = RotateMode::Shortest);

    // The world position along a Catmull-Rom path through `points`, at constant speed;
    // `resolution` samples per segment measure the length.
    static TweenHandle Path(Node* node, std::vector<Vec3> points, float duration, int resolution = 10);

    // A float property, from its value when the tween begins to `to` (a fade of an opacity).
    static TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static TweenHandle Fade(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
        return To(std::move(getter), std::move(setter), to, duration);
    }
    // A plain float from `from` to `to`; `onUpdate` gets each value.
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> onUpdate);

    static Sequence NewSequence();

    // The current world's system; null (after one log line) when there is no world.
    static TweenSystem* System();
};

class Tweens {
public:
    static int Kill(std::string_view id, bool complete = false);
    static int KillTarget(const Object& target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Count();
    static bool IsTweening(const Object& target);
};

} // namespace engine
