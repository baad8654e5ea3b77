/*
 * Checks what a caller asks for, builds the matching tween and hands it to the current world's
 * TweenSystem, which gives back a handle. The calls that animate a value end in Start, and the
 * single-axis moves reach it through StartAxis and StartMove. NewSequence adds an empty sequence
 * to the same system, and the Tweens calls forward to it. Without a world the results are an empty
 * handle or sequence, 0 or false.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {

// Duration and target are set before Add, so the system receives a tween that is ready to run. A
// null target leaves the tween untied to an object.
TweenHandle Start(std::shared_ptr<TweenCore> tween, float duration, const Object* target) {
    TweenSystem* system = Tween::System();
    if (!system) return {};
    // A negative duration becomes 0, and such a tween reaches its end on the first seek that gets
    // past its delay.
    tween->Duration = duration < 0 ? 0 : duration;
    if (target) tween->SetTarget(target);
    return system->Add(std::move(tween));
}

bool HasNode(const Node* node, const char* what) {
    if (node) return true;
    Log::Error(std::string("Tween.") + what + ": no node given");
    return false;
}

TweenHandle StartMove(Node* node, Vec3 to, float duration, TweenSpace space, int axis, const char* what) {
    if (!HasNode(node, what)) return {};
    return Start(std::make_shared<MoveTween>(*node, to, space, axis), duration, node);
}

// Only the chosen component carries a goal: MoveY to 5 passes (0, 5, 0) with axis 1. The axis must
// travel along, or the zeros would read as goals too.
TweenHandle StartAxis(Node* node, int axis, float to, float duration, const char* what) {
    Vec3 target(0);
    target[axis] = to;
    return StartMove(node, target, duration, TweenSpace::World, axis, what);
}

} // namespace

// The world is looked up on each call, so a tween goes to whichever world is current when it is
// requested.
TweenSystem* Tween::System() {
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("Tween: no world to run in");
        return nullptr;
    }
    return &world->GetService<TweenSystem>();
}

TweenHandle Tween::Move(Node* node, Vec3 to, float duration) {
    // An axis of -1 stands for the whole position, where MoveX, MoveY and MoveZ pass 0, 1 or 2.
    return StartMove(node, to, duration, TweenSpace::World, -1, "Move");
}

TweenHandle Tween::LocalMove(Node* node, Vec3 to, float duration) {
    return StartMove(node, to, duration, TweenSpace::Local, -1, "LocalMove");
}

TweenHandle Tween::MoveX(Node* node, float to, float duration) { return StartAxis(node, 0, to, duration, "MoveX"); }
TweenHandle Tween::MoveY(Node* node, float to, float duration) { return StartAxis(node, 1, to, duration, "MoveY"); }
TweenHandle Tween::MoveZ(Node* node, float to, float duration) { return StartAxis(node, 2, to, duration, "MoveZ"); }

TweenHandle Tween::Rotate(Node* node, Vec3 toDegrees, float duration, RotateMode mode) {
    if (!HasNode(node, "Rotate")) return {};
    return Start(std::make_shared<RotateTween>(*node, toDegrees, TweenSpace::World, mode), duration, node);
}

TweenHandle Tween::LocalRotate(Node* node, Vec3 toDegrees, float duration, RotateMode mode) {
    if (!HasNode(node, "LocalRotate")) return {};
    return Start(std::make_shared<RotateTween>(*node, toDegrees, TweenSpace::Local, mode), duration, node);
}

TweenHandle Tween::Path(Node* node, std::vector<Vec3> points, float duration, int resolution) {
    if (!HasNode(node, "Path")) return {};
    // An empty path only earns a warning, and the tween is still added.
    if (points.empty()) Log::Warning("Tween.Path: the path of \"" + node->Path() + "\" has no points");
    return Start(std::make_shared<PathTween>(*node, std::move(points), resolution), duration, node);
}

TweenHandle Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    if (!setter) {
        Log::Error("Tween.To: no setter given");
        return {};
    }
    // Without a getter there is no current value to start from, so the tween runs from the goal to
    // itself: a goal of 5 gives 5 to 5. With a getter the 0 is only a placeholder.
    float from = getter ? 0.0f : to;
    return Start(std::make_shared<FloatTween>(std::move(getter), std::move(setter), from, to), duration, nullptr);
}

TweenHandle Tween::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
    // No object is given as target, so KillTarget and IsTweening cannot match this tween by object
    // unless SetTarget is called on it.
    return Start(std::make_shared<FloatTween>(nullptr, std::move(onUpdate), from, to), duration, nullptr);
}

Sequence Tween::NewSequence() {
    TweenSystem* system = Tween::System();
    if (!system) return {};
    // The sequence joins the system while still empty. Its children have to be placed before it
    // starts, because AcceptsNested refuses them afterwards.
    return Sequence(system->Add(std::make_shared<SequenceCore>()).Lock());
}

int Tweens::Kill(std::string_view id, bool complete) {
    TweenSystem* system = Tween::System();
    // System has already logged the error when there is no world, so this just reports that
    // nothing was killed.
    return system ? system->Kill(id, complete) : 0;
}

int Tweens::KillTarget(const Object& target, bool complete) {
    TweenSystem* system = Tween::System();
    return system ? system->KillTarget(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenSystem* system = Tween::System();
    return system ? system->KillAll(complete) : 0;
}

int Tweens::Count() {
    TweenSystem* system = Tween::System();
    return system ? system->Count() : 0;
}

bool Tweens::IsTweening(const Object& target) {
    TweenSystem* system = Tween::System();
    return system && system->IsTweening(target);
}

} // namespace engine
