#pragma once
// A rectangle node: where a UI element sits inside its parent's rectangle.
//
// The anchors are fractions of the parent's rectangle (0,0 its lower-left corner, 1,1 its
// upper-right); the pivot is a fraction of this rectangle. The anchored position is the
// pivot's offset from the anchor reference point (the point of the anchor area at the pivot's
// fractions), and the size delta is how much the rectangle exceeds the anchor area. The corner
// offsets are the same state seen from the corners:
//   offsetMin = anchoredPosition - sizeDelta * pivot
//   offsetMax = anchoredPosition + sizeDelta * (1 - pivot)
// The node's local position x, y is kept equal to the pivot's place in the parent's local
// space, so the renderer, tweens and world positions see the rectangle where it is.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rectangle.h"

namespace engine {

class RectTransform final : public Component {
public:
    ENGINE_COMPONENT(RectTransform)

    Vec2 AnchorMin() const { return anchorMin; }
    void SetAnchorMin(Vec2 value);
    Vec2 AnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vec2 value);
    Vec2 Pivot() const { return pivot; }
    void SetPivot(Vec2 value);
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 value);
    Vec2 SizeDelta() const { return sizeDelta; }
    void SetSizeDelta(Vec2 value);
    Vec2 OffsetMin() const;
    void SetOffsetMin(Vec2 value);
    Vec2 OffsetMax() const;
    void SetOffsetMax(Vec2 value);

    // This rectangle in its own local space: the pivot is the origin.
    Rectangle Rect() const;
    // The parent's rectangle in the parent's local space; empty at the origin when the parent
    // is not a rectangle node (a world-space canvas under a 3D node, a root).
    Rectangle ParentRect() const;
    RectTransform* ParentRectTransform() const;
    // A node's rectangle, or none: GetComponent for the one type layout asks for most.
    static RectTransform* Of(const Node& node);

    // Corners in world space: lower-left, upper-left, upper-right, lower-right. Under a
    // screen-space canvas world units are screen pixels from the lower-left corner, y up.
    std::array<Vec3, 4> WorldCorners() const;
    // The bounding rectangle of the world corners in the x-y plane.
    Rectangle WorldRect() const;
    // Whether a point of the world's x-y plane falls inside the rectangle (rotation and scale
    // of the nodes honoured).
    bool ContainsWorldPoint(Vec2 point) const;

    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };
    // Anchors the rectangle to one edge of its parent at an inset, with a size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Sets the size along one axis, keeping the anchors (the size delta absorbs the change).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Re-places the node after its parent's rectangle changed or it got a new parent: the
    // anchored position is kept. After a reparent that kept the world position, the anchored
    // position is read anew from where the node now is.
    void Sync() const;

    static void RegisterType();

private:
    Vec2 AnchorReference() const;
    // Changes state while keeping the anchored position, then moves the descendants along.
    template <class F>
    void Change(F&& mutate);
    void SyncDescendants() const;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // What the node's local position was last written against.
    mutable bool synced = false;
    mutable std::uint64_t syncedParent = 0;
    mutable Vec2 syncedReference{0, 0};
    mutable Vec2 syncedLocal{0, 0};
    // The parent's rectangle, looked up again when the parent changes or it goes.
    mutable Ref<RectTransform> parentRect;
    mutable std::uint64_t parentRectOf = 0;
};

} // namespace engine
