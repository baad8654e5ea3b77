#pragma once
// The clip and controller files ("<path>.anim.json", "<path>.controller.json"); the format is
// described in docs/animation-format.md. Errors log one line each with the file and the JSON
// pointer, and the read gives none.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/FieldCodec.h"

namespace engine {

// How a controller file's clip references ("Animations/Bus/Come") become clips.
using ClipSource = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;

// `defaultName` names a clip whose file gives none (the file's own name).
std::shared_ptr<AnimationClip> ReadAnimationClip(std::string_view text, std::string_view file, std::string defaultName = {});
std::shared_ptr<AnimatorController> ReadAnimatorController(std::string_view text, std::string_view file, const ClipSource& clips);

} // namespace engine
