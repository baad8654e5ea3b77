#include "engine/host/headless/InputBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#ifdef SCHOOLRUN_WITH_ENGINE_UI
#include "engine/ui/Button.h"
#endif

namespace engine {

namespace {

class InputBridge : public HostInput {
public:
    explicit InputBridge(World& world) : world(world), input(world.GetService<InputSystem>()) {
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
    // The button on the node at the path (the first segment names a scene root), clicked as a
    // tap on it would: only while it is interactable.
    void Click(const std::string& nodePath) override {
#ifdef SCHOOLRUN_WITH_ENGINE_UI
        size_t slash = nodePath.find('/');
        std::string rootName = nodePath.substr(0, slash);
        for (Node* root : world.Roots()) {
            if (root->Name() != rootName) continue;
            Node* node = slash == std::string::npos ? root : root->Find(nodePath.substr(slash + 1));
            Button* button = node ? node->GetComponent<Button>() : nullptr;
            if (!button) break;
            if (!button->Click()) Log::Info("input click " + nodePath + ": the button takes no clicks now");
            return;
        }
        Log::Warning("input click " + nodePath + ": no button there");
#else
        Log::Info("input click " + nodePath + " (no UI to click)");
#endif
    }

private:
    World& world;
    InputSystem& input;
};

} // namespace

std::unique_ptr<HostInput> MakeInputBridge(World& world) { return std::make_unique<InputBridge>(world); }

} // namespace engine
