#pragma once
// A clip: keyframed tracks on the animator's node and its descendants, plus timed events.

#include <string>
#include <vector>

#include "engine/content/Resource.h"
#include "engine/core/Math.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale, Color, Active };
enum class Interpolation { Linear, Step };

const char* AnimatedPropertyName(AnimatedProperty property);

// Position and scale use xyz, rotation Euler degrees in xyz, colour rgba, active x (> 0.5 is on).
struct AnimationKey {
    float Time = 0;
    Vec4 Value{0, 0, 0, 0};
};

struct AnimationTrack {
    // A node path below the animator's node ("Body/Wheel"); empty for that node itself.
    std::string Path;
    AnimatedProperty Property = AnimatedProperty::Position;
    Interpolation Mode = Interpolation::Linear;
    std::vector<AnimationKey> Keys;

    // Holds the first key before it and the last key after it; active tracks always step.
    Vec4 Sample(float time) const;
};

struct AnimationEvent {
    float Time = 0;
    std::string Text;
};

class AnimationClip : public Resource {
public:
    // The name the game asks for ("TimeColock"); a clip file defaults it to the file's name.
    std::string ClipName;
    // Seconds; 0 means "up to the last key or event".
    float Length = 0;
    std::vector<AnimationTrack> Tracks;
    std::vector<AnimationEvent> Events;

    // Sorts keys and events by time (stable, so equal times keep their written order) and
    // settles the length. Called once by the loader or by the controller that takes the clip.
    void Prepare();
};

} // namespace engine
