#pragma once
// The layout pass over a subtree: content size fitters from the leaves up (a parent's
// preferred size reads its children's), then layout groups from the top down (a child's
// place needs its parent's size).

namespace engine {

class Node;
class RectTransform;

class LayoutRebuilder {
public:
    // Lays out the rectangle's subtree now, inactive parts included.
    static void ForceRebuild(RectTransform& rect);
    // The pass over a subtree; only active, enabled fitters and groups take part.
    static void Rebuild(Node& root, bool includeInactive);
};

} // namespace engine
