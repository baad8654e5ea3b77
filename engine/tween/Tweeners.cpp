/*
 * Turns eased fractions into node positions, rotations and plain floats. Begin captures the start
 * when the delay is over and Apply works from what it captured, so Begin has to come first. Node
 * tweens also hold their node's life token, which tells whether the raw node pointer may still be
 * used.
 */
#include "engine/tween/Tweeners.h"

namespace engine {

namespace {
// a·(1 − t) + b·t lands exactly on b at t = 1, where a + (b − a)·t may not.
template <class V>
V Mix(V a, V b, float t) {
    // Nothing is clamped, so an overshooting ease carries on past the end: from 0 to 10, a
    // fraction of 1.1 gives 11.
    return a * (1 - t) + b * t;
}
} // namespace

NodeTween::NodeTween(Node& subject) : node(&subject), nodeLife(subject.LifeToken()) {}

// The token is tested first: once it reads false the node pointer may dangle, and && then leaves
// it untouched. A node whose destruction is requested already counts as gone.
bool NodeTween::SubjectAlive() const { return *nodeLife && !node->DestroyRequested(); }

MoveTween::MoveTween(Node& node, Vec3 target, TweenSpace where, int onlyAxis)
    : NodeTween(node), to(target), space(where), axis(onlyAxis) {}

Vec3 MoveTween::Read() const { return space == TweenSpace::World ? Subject().Position() : Subject().LocalPosition(); }

void MoveTween::Write(Vec3 value) const {
    if (space == TweenSpace::World) {
        Subject().SetPosition(value);
    } else {
        Subject().SetLocalPosition(value);
    }
}

void MoveTween::Begin() { from = Read(); }

void MoveTween::Apply(float fraction) {
    if (axis < 0) {
        Write(Mix(from, to, fraction));
        return;
    }
    // Read afresh at each step: with axis 1 the node's current x and z are written back and only y
    // is replaced, so a tween on x is not undone.
    Vec3 value = Read();
    value[axis] = Mix(from[axis], to[axis], fraction);
    Write(value);
}

RotateTween::RotateTween(Node& node, Vec3 target, TweenSpace where, RotateMode how)
    : NodeTween(node), toDegrees(target), space(where), mode(how) {}

void RotateTween::Begin() {
    fromRotation = space == TweenSpace::World ? Subject().Rotation() : Subject().LocalRotation();
    // A quaternion keeps no count of turns, so a node once turned by 720 degrees starts again from
    // about 0 in FullTurn.
    fromDegrees = ToEuler(fromRotation);
    toRotation = FromEuler(toDegrees);
}

void RotateTween::Apply(float fraction) {
    Quat value;
    // Shortest holds fractions outside 0 to 1 at the ends, so an overshooting ease stops at the
    // target. FullTurn goes past it: from 0 to 90, a fraction of 1.1 gives 99.
    if (mode == RotateMode::Shortest) {
        // slerp takes the short arc; the ends are set exactly.
        value = fraction <= 0 ? fromRotation : fraction >= 1 ? toRotation : glm::slerp(fromRotation, toRotation, fraction);
    } else {
        value = FromEuler(Mix(fromDegrees, toDegrees, fraction));
    }
    if (space == TweenSpace::World) {
        Subject().SetRotation(value);
    } else {
        Subject().SetLocalRotation(value);
    }
}

PathTween::PathTween(Node& node, std::vector<Vec3> waypoints, int samples)
    : NodeTween(node), points(std::move(waypoints)), resolution(samples) {}

void PathTween::Begin() {
    Vec3 start = Subject().Position();
    std::vector<Vec3> full;
    full.reserve(points.size() + 1);
    // Skipping a start that matches the first waypoint avoids a doubled point. With no waypoints
    // the start is still added, so the path has at least one point.
    if (points.empty() || glm::length(points.front() - start) > 1e-5f) full.push_back(start);
    full.insert(full.end(), points.begin(), points.end());
    path = CatmullRomPath(std::move(full), resolution);
}

void PathTween::Apply(float fraction) { Subject().SetPosition(path.At(fraction)); }

FloatTween::FloatTween(std::function<float()> get, std::function<void(float)> set, float start, float end)
    : getter(std::move(get)), setter(std::move(set)), from(start), to(end) {}

void FloatTween::Begin() {
    // Without a getter, the start value given to the constructor stands.
    if (getter) from = getter();
}

void FloatTween::Apply(float fraction) {
    if (setter) setter(Mix(from, to, fraction));
}

} // namespace engine
