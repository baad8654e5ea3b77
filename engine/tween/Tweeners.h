#pragma once
// The kinds of tween: what is read at the start and written at each step.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenCore.h"

namespace engine {

enum class TweenSpace { World, Local };

// Shortest: the rotation turns the short way between the two orientations (never beyond half a
// turn). FullTurn: the Euler angles themselves are interpolated, so 0 → 720 spins twice.
enum class RotateMode { Shortest, FullTurn };

// A tween that writes to a node; it dies with the node.
class NodeTween : public TweenCore {
public:
    explicit NodeTween(Node& node);

protected:
    bool SubjectAlive() const override;
    Node& Subject() const { return *node; }

private:
    Node* node;
    std::shared_ptr<bool> nodeLife;
};

// Moves a node to a position; with an axis (0, 1, 2 for x, y, z) only that coordinate moves and
// the others stay live, so something else may move them meanwhile.
class MoveTween : public NodeTween {
public:
    MoveTween(Node& node, Vec3 to, TweenSpace space, int axis = -1);

protected:
    void Begin() override;
    void Apply(float fraction) override;

private:
    Vec3 Read() const;
    void Write(Vec3 value) const;

    Vec3 from{0}, to;
    TweenSpace space;
    int axis;
};

class RotateTween : public NodeTween {
public:
    RotateTween(Node& node, Vec3 toDegrees, TweenSpace space, RotateMode mode);

protected:
    void Begin() override;
    void Apply(float fraction) override;

private:
    Vec3 fromDegrees{0}, toDegrees;
    Quat fromRotation{1, 0, 0, 0}, toRotation{1, 0, 0, 0};
    TweenSpace space;
    RotateMode mode;
};

// Moves a node's world position along a Catmull-Rom path at constant speed. The path starts
// where the node stands when the tween begins (unless that already is the first point).
class PathTween : public NodeTween {
public:
    PathTween(Node& node, std::vector<Vec3> points, int resolution);

protected:
    void Begin() override;
    void Apply(float fraction) override;

private:
    std::vector<Vec3> points;
    int resolution;
    CatmullRomPath path;
};

// A float between two values, written through a setter; with a getter the start value is read
// when the tween begins (a fade from wherever the property stands).
class FloatTween : public TweenCore {
public:
    FloatTween(std::function<float()> getter, std::function<void(float)> setter, float from, float to);

protected:
    void Begin() override;
    void Apply(float fraction) override;

private:
    std::function<float()> getter;
    std::function<void(float)> setter;
    float from, to;
};

} // namespace engine
