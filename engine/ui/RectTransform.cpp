/*
 * Derives a rectangle from its parent's rectangle, the anchors, the pivot and the size delta, and
 * keeps the node's local x, y in step with it. Sizes are not stored: Rect climbs the parent chain
 * on every call. Positions are reconciled on demand: Sync compares the current parent and anchor
 * reference with those recorded at the last write and shifts the node by the difference. Code that
 * reads or sets the anchored position therefore syncs first, and shape changes go through Change,
 * which also carries the descendants along.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <typeinfo>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/UiComponents.h"

namespace engine {

namespace {

std::uint64_t ParentId(const Node& node) { return node.Parent() ? node.Parent()->InstanceId() : 0; }

Vec2 LocalXY(const Node& node) { return {node.LocalPosition().x, node.LocalPosition().y}; }

void SetLocalXY(Node& node, Vec2 xy) {
    Vec3 p = node.LocalPosition();
    node.SetLocalPosition({xy.x, xy.y, p.z});
}

} // namespace

RectTransform* RectTransform::Of(const Node& node) { return FindUiComponent<RectTransform>(node); }

RectTransform* RectTransform::ParentRectTransform() const {
    Node* parent = GetNode().Parent();
    if (!parent) return nullptr;
    // The id catches a reparent and the null check a rectangle that has gone. A parent without a
    // rectangle is searched again on each call.
    if (parentRectOf == parent->InstanceId()) {
        if (RectTransform* cached = parentRect.Get()) return cached;
    }
    RectTransform* found = Of(*parent);
    parentRect = found;
    parentRectOf = parent->InstanceId();
    return found;
}

Rectangle RectTransform::ParentRect() const {
    RectTransform* parent = ParentRectTransform();
    return parent ? parent->Rect() : Rectangle{};
}

Rectangle RectTransform::Rect() const {
    Vec2 parentSize = ParentRect().Size();
    // A parent 800 wide with anchors 0.25 and 0.75 and a size delta of 20 gives 800 * 0.5 + 20 =
    // 420; with a pivot of 0.5 the rectangle then starts at x = -210.
    Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference() const {
    Rectangle parent = ParentRect();
    // For a parent spanning -400 to 400, anchors 0.25 and 1 with a pivot of 0.5 meet at fraction
    // 0.625, so the reference is x = 100.
    return parent.Min() + (anchorMin + (anchorMax - anchorMin) * pivot) * parent.Size();
}

void RectTransform::Sync() const {
    Node& node = GetNode();
    Vec2 reference = AnchorReference();
    std::uint64_t parent = ParentId(node);
    if (!synced) {
        // A new rectangle node stays where its node stands.
        synced = true;
    } else if (parent != syncedParent) {
        // Moved without keeping the world place: keep the anchored position instead.
        if (LocalXY(node) == syncedLocal) SetLocalXY(node, syncedLocal - syncedReference + reference);
    } else if (reference != syncedReference) {
        // Shifting by the difference keeps moves made directly on the node since the last sync:
        // local x 130 against reference 100 becomes 180 when the reference turns 150, still 30
        // away from it.
        SetLocalXY(node, LocalXY(node) - syncedReference + reference);
    }
    syncedParent = parent;
    syncedReference = reference;
    syncedLocal = LocalXY(node);
}

void RectTransform::SyncDescendants() const {
    const Node& node = GetNode();
    for (int i = 0; i < node.ChildCount(); ++i) {
        // A child without a rectangle ends the walk on its branch. Rectangles below it see an
        // empty parent rectangle, which this change cannot affect.
        if (RectTransform* rect = RectTransform::Of(*node.Child(i))) {
            rect->Sync();
            rect->SyncDescendants();
        }
    }
}

template <class F>
void RectTransform::Change(F&& mutate) {
    // Read before mutate, so that Sync settles pending moves against the old anchors. The node is
    // then put at the same offset from the new reference.
    Vec2 anchored = AnchoredPosition();
    mutate();
    syncedReference = AnchorReference();
    SetLocalXY(GetNode(), anchored + syncedReference);
    syncedLocal = LocalXY(GetNode());
    SyncDescendants();
}

Vec2 RectTransform::AnchoredPosition() const {
    Sync();
    return LocalXY(GetNode()) - syncedReference;
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    Sync();
    // Moving the pivot leaves this rectangle unchanged in its own local space, so the children's
    // references still hold and no descendants need a sync.
    SetLocalXY(GetNode(), value + syncedReference);
    syncedLocal = LocalXY(GetNode());
}

// Unchanged values return early: canvases and layouts set the same values every frame.
void RectTransform::SetAnchorMin(Vec2 value) {
    if (value != anchorMin) Change([&] { anchorMin = value; });
}
void RectTransform::SetAnchorMax(Vec2 value) {
    if (value != anchorMax) Change([&] { anchorMax = value; });
}
void RectTransform::SetPivot(Vec2 value) {
    if (value != pivot) Change([&] { pivot = value; });
}
void RectTransform::SetSizeDelta(Vec2 value) {
    if (value != sizeDelta) Change([&] { sizeDelta = value; });
}

Vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta * pivot; }
Vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta * (Vec2(1, 1) - pivot); }

// Moves the lower-left corner while the upper-right one stays. With size delta 100, pivot 0.5 and
// anchored position 0, the minimum is -50; setting -30 gives offset 20, size delta 80 and anchored
// position 10, so the maximum remains 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 anchored = AnchoredPosition();
    Vec2 offset = value - (anchored - sizeDelta * pivot);
    Vec2 newSize = sizeDelta - offset;
    Vec2 newAnchored = anchored + offset * (Vec2(1, 1) - pivot);
    SetSizeDelta(newSize);
    SetAnchoredPosition(newAnchored);
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 anchored = AnchoredPosition();
    Vec2 offset = value - (anchored + sizeDelta * (Vec2(1, 1) - pivot));
    Vec2 newSize = sizeDelta + offset;
    // The pivot takes its fraction of the corner's move: raising the maximum by 20 at pivot 0.5
    // shifts the anchored position by 10, which keeps the minimum in place.
    Vec2 newAnchored = anchored + offset * pivot;
    SetSizeDelta(newSize);
    SetAnchoredPosition(newAnchored);
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    // TransformPoint works from the node's position, which may lag behind a parent's resize until
    // this sync.
    Sync();
    Rectangle r = Rect();
    const Node& node = GetNode();
    return {node.TransformPoint({r.X, r.Y, 0}), node.TransformPoint({r.X, r.Y + r.Height, 0}),
            node.TransformPoint({r.X + r.Width, r.Y + r.Height, 0}), node.TransformPoint({r.X + r.Width, r.Y, 0})};
}

Rectangle RectTransform::WorldRect() const {
    auto corners = WorldCorners();
    Vec2 min{corners[0].x, corners[0].y}, max = min;
    for (const Vec3& c : corners) {
        min = glm::min(min, Vec2(c.x, c.y));
        max = glm::max(max, Vec2(c.x, c.y));
    }
    return Rectangle::FromMinMax(min, max);
}

bool RectTransform::ContainsWorldPoint(Vec2 point) const {
    Sync();
    // The point's foot in the node's own plane, along the world z axis.
    const Node& node = GetNode();
    Mat4 toLocal = node.WorldToLocal();
    Vec3 a = Vec3(toLocal * Vec4(point.x, point.y, 0, 1));
    Vec3 b = Vec3(toLocal * Vec4(point.x, point.y, 1, 1));
    Vec3 dir = b - a;
    if (std::abs(dir.z) < 1e-6f) return false; // seen edge-on
    // Slides along the line to local z = 0: with a.z = 2 and dir.z = -1 the step is 2 * dir, and 2
    // - 2 = 0.
    Vec3 foot = a - dir * (a.z / dir.z);
    return Rect().Contains({foot.x, foot.y});
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 min = anchorMin, max = anchorMax, delta = sizeDelta;
    Vec2 anchored = AnchoredPosition();
    // Equal anchors leave no anchor area on this axis, so the size delta is the size itself. The
    // other axis keeps its values.
    min[axis] = anchor;
    max[axis] = anchor;
    delta[axis] = size;
    // Inset 10, size 100 and pivot 0.5 give 60 from the left or bottom edge and -60 from the right
    // or top.
    anchored[axis] = fromEnd ? -inset - size * (1 - pivot[axis]) : inset + size * pivot[axis];
    // Layout places every frame; most frames nothing moves.
    if (min == anchorMin && max == anchorMax && delta == sizeDelta && anchored == AnchoredPosition()) return;
    // Setting all three fields in one Change walks the descendants once. Change holds the old
    // anchored position, so the new one is written after it.
    Change([&] {
        anchorMin = min;
        anchorMax = max;
        sizeDelta = delta;
    });
    SetAnchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vec2 parentSize = ParentRect().Size();
    Vec2 delta = sizeDelta;
    // With anchors 0 and 1 in a parent 800 wide, a requested 700 becomes a size delta of -100.
    delta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::RegisterType() {
    ComponentRegistry::Register<RectTransform>("RectTransform")
        .Property<Vec2>("anchorMin", &RectTransform::AnchorMin, &RectTransform::SetAnchorMin)
        .Property<Vec2>("anchorMax", &RectTransform::AnchorMax, &RectTransform::SetAnchorMax)
        .Property<Vec2>("pivot", &RectTransform::Pivot, &RectTransform::SetPivot)
        .Property<Vec2>("sizeDelta", &RectTransform::SizeDelta, &RectTransform::SetSizeDelta)
        .Property<Vec2>("anchoredPosition", &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition)
        .Property<Vec2>("offsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin)
        .Property<Vec2>("offsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax);
}

} // namespace engine
