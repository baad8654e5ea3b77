#include "engine/host/headless/InputBridge.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

class InputBridge : public HostInput {
public:
    explicit InputBridge(World& world) : world(world), input(world.GetService<InputSystem>()), blocker(*this) {
        input.SetScreenSize({ScreenWidth, ScreenHeight});
        input.SetPointerBlocker(&blocker);
    }
    ~InputBridge() override {
        if (InputSystem* still = world.FindService<InputSystem>(); still && still->GetPointerBlocker() == &blocker) {
            still->SetPointerBlocker(nullptr);
        }
    }

    void Swipe(const std::string& id) override { input.InjectSwipe(id); }
    void Cancel() override { input.InjectCancel(); }
    // Pointer 0 goes to the swipe detector and to the UI, as a touch in the window does: a
    // tap on a button clicks it, and a drag that starts on one is not a swipe.
    void Pointer(PointerKind kind, Vec2 pixels) override {
        EventSystem& events = world.GetService<EventSystem>();
        const Vec2 ui = ToUi(pixels);
        switch (kind) {
        case PointerKind::Down:
            input.PointerDown(0, pixels);
            events.PointerDown(ui);
            break;
        case PointerKind::Move:
            input.PointerMove(0, pixels);
            events.PointerMove(ui);
            break;
        case PointerKind::Up:
            input.PointerUp(0, pixels);
            events.PointerUp(ui);
            break;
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
    // Asks the UI whether a gesture starting at a point is a button's.
    class Blocker : public PointerBlocker {
    public:
        explicit Blocker(InputBridge& bridge) : bridge(bridge) {}
        bool IsOverInteractable(Vec2 pixels) override {
            return bridge.world.GetService<EventSystem>().IsPointerOverInteractable(bridge.ToUi(pixels));
        }

    private:
        InputBridge& bridge;
    };

    // Script pixels on the virtual screen to the UI's screen (the same unless a host changed it).
    Vec2 ToUi(Vec2 pixels) const {
        const Vec2 screen = world.GetService<UISystem>().ScreenSize();
        return pixels * (screen / Vec2(ScreenWidth, ScreenHeight));
    }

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
    Blocker blocker;
};

} // namespace

std::unique_ptr<HostInput> MakeInputBridge(World& world) { return std::make_unique<InputBridge>(world); }

} // namespace engine
