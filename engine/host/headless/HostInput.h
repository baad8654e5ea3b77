#pragma once
// The host's input seam: how a host hands pointer, key, swipe and click events to the
// engine's input room. The headless host feeds it from a script; the desktop host from the
// window. The default implementation feeds the input room's InputSystem (InputBridge.h).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace engine {

enum class PointerKind { Down, Move, Up };

const char* PointerKindName(PointerKind kind);

class HostInput {
public:
    // The virtual screen that pointer positions are given on: pixels from the top-left corner.
    static constexpr float ScreenWidth = 1080;
    static constexpr float ScreenHeight = 1920;

    virtual ~HostInput() = default;
    // A recognised swipe ("Up", "Down", "Left", "Right"; "UpLeft" ... with eight directions).
    virtual void Swipe(const std::string& id) = 0;
    // The current gesture is cancelled.
    virtual void Cancel() = 0;
    virtual void Pointer(PointerKind kind, Vec2 pixels) = 0;
    virtual void Key(const std::string& name) = 0;
    // A click on the UI element at a node path in the scene ("GameUI/Panel/Restart").
    virtual void Click(const std::string& nodePath) = 0;
};

using HostInputFactory = std::function<std::unique_ptr<HostInput>(World&)>;

// Replaces the implementation (made once per run, for the scene's world). By default the
// events go to the world's InputSystem when the input room is built, else they are logged.
void SetHostInputFactory(HostInputFactory factory);
std::unique_ptr<HostInput> MakeHostInput(World& world);

} // namespace engine
