#include "engine/host/headless/InputBridge.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {

class InputBridge : public HostInput {
public:
    explicit InputBridge(World& world) : input(world.GetService<InputSystem>()) {
        input.SetScreenSize({ScreenWidth, ScreenHeight});
    }

    void Swipe(const std::string& id) override { input.InjectSwipe(id); }
    void Cancel() override { input.InjectCancel(); }
    void Pointer(PointerKind kind, Vec2 pixels) override {
        switch (kind) {
        case PointerKind::Down: input.PointerDown(0, pixels); break;
        case PointerKind::Move: input.PointerMove(0, pixels); break;
        case PointerKind::Up: input.PointerUp(0, pixels); break;
        }
    }
    // A scripted key is a tap: pressed and released within the frame.
    void Key(const std::string& name) override {
        engine::Key key = KeyFromName(name);
        if (key == engine::Key::Unknown) {
            Log::Warning("input key \"" + name + "\": no such key");
            return;
        }
        input.KeyDown(key);
        input.KeyUp(key);
    }
    void Click(const std::string& nodePath) override { Log::Info("input click " + nodePath + " (no UI to click)"); }

private:
    InputSystem& input;
};

} // namespace

std::unique_ptr<HostInput> MakeInputBridge(World& world) { return std::make_unique<InputBridge>(world); }

} // namespace engine
