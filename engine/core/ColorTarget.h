#pragma once
// A component whose colour a clip may drive (images, labels, mesh colours). The animator finds
// it on the track's node; UI graphics and mesh renderers implement it. It lives in the core so
// that neither of those rooms depends on the animator.

#include "engine/core/Math.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual void SetAnimatedColor(Color color) = 0;
};

} // namespace engine
