#include "engine/host/headless/InputBridge.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"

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
    // A click presses the button at a path from a root of the scene ("Main/Canvas/.../Btn").
    void Click(const std::string& nodePath) override {
        Node* node = FindFromRoot(nodePath);
        Button* button = node ? node->GetComponent<Button>() : nullptr;
        if (!button) {
            Log::Error("input click: no button at \"" + nodePath + "\"");
            return;
        }
        button->Click();
    }

private:
    Node* FindFromRoot(const std::string& path) const {
        const size_t slash = path.find('/');
        const std::string rootName = path.substr(0, slash);
        for (Node* root : world.Roots()) {
            if (root->Name() != rootName) continue;
            if (slash == std::string::npos) return root;
            if (Node* found = root->Find(path.substr(slash + 1))) return found;
        }
        return nullptr;
    }

    World& world;
    InputSystem& input;
};

} // namespace

std::unique_ptr<HostInput> MakeInputBridge(World& world) { return std::make_unique<InputBridge>(world); }

} // namespace engine
