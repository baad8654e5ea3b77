/*
 * Ties animation to the content system by registering two file loaders and the Animator component
 * with its properties. The loaders pass the file's bytes to the format readers, and a controller's
 * clip references go back through Resources::Load for AnimationClip.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/AnimationFormat.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Resource.h"

namespace engine {

namespace {

// "Animations/Bus/Come" gives "Come"; a path without a slash comes back whole.
std::string LastSegment(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What error lines call the file: its place under the content folder, "Animations/Bus.controller.json".
std::string Shown(const LoadRequest& request) {
    size_t slash = request.Path.rfind('/');
    // The folder keeps its slash so the file name can follow directly; without a slash it is
    // empty.
    std::string folder = slash == std::string::npos ? std::string() : request.Path.substr(0, slash + 1);
    return folder + request.File.filename().string();
}

} // namespace

void Animator::RegisterType() {
    // Writing "controller" goes through SetController, so it also restarts playback.
    ComponentRegistry::Register<Animator>("Animator")
        .Property<std::shared_ptr<AnimatorController>>(
            "controller", [](const Animator& a) { return a.Controller(); },
            [](Animator& a, std::shared_ptr<AnimatorController> c) { a.SetController(std::move(c)); })
        .Property<bool>(
            "enabled", [](const Animator& a) { return a.Enabled(); }, [](Animator& a, bool on) { a.SetEnabled(on); });
}

void RegisterAnimationTypes() {
    Resources::RegisterLoader<AnimationClip>({".anim.json"}, [](const LoadRequest& request) -> std::shared_ptr<Resource> {
        // The last path segment serves as the clip's default name.
        return ReadAnimationClip(request.Bytes, Shown(request), LastSegment(request.Path));
    });
    Resources::RegisterLoader<AnimatorController>({".controller.json"}, [](const LoadRequest& request) -> std::shared_ptr<Resource> {
        return ReadAnimatorController(request.Bytes, Shown(request),
                                      [](const std::string& path) { return Resources::Load<AnimationClip>(path); });
    });
    Animator::RegisterType();
}

} // namespace engine
