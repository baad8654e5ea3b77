#pragma once
// What a layout group asks of a child's components: its minimum, preferred and flexible size
// along an axis (0 horizontal, 1 vertical). Text labels, images and layout groups answer.

#include "engine/core/Node.h"

namespace engine {

class LayoutProvider {
public:
    virtual ~LayoutProvider() = default;
    virtual float MinSize(int axis) const {
        (void)axis;
        return 0;
    }
    virtual float PreferredSize(int axis) const = 0;
    virtual float FlexibleSize(int axis) const {
        (void)axis;
        return 0;
    }
};

struct LayoutSizes {
    float Min = 0, Preferred = 0, Flexible = 0;
};

// The largest answers of the active, enabled providers on a node (preferred at least min).
LayoutSizes LayoutSizesOf(const Node& node, int axis);

} // namespace engine
