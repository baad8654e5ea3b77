#pragma once
// A component whose colour a clip may drive (images, labels, mesh colours). The animator finds
// it on the track's node; the UI and render rooms implement it.

#include "engine/core/Math.h"

namespace engine {

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    virtual void SetAnimatedColor(Color color) = 0;
};

} // namespace engine
