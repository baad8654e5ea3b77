/*
 * Turns the headless host's script events into input for the scene. Swipes, cancels, pointer
 * events and keys go to the world's input service, which is looked up anew for each event. A click
 * skips that service: it resolves a node path from the scene's roots and calls the button there.
 * An unknown key or a path without a button is logged and dropped.
 */
#include "app/ScriptInput.h"

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/host/headless/HostInput.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"

namespace {

class ScriptInput final : public engine::HostInput {
public:
    explicit ScriptInput(engine::World& world) : world(world) {
        // Input() reads the world member, which the initializer list has already bound by now. The
        // size is set before pointer positions in pixels can arrive.
        Input().SetScreenSize({ScreenWidth, ScreenHeight});
    }

    void Swipe(const std::string& id) override { Input().InjectSwipe(id); }
    void Cancel() override { Input().InjectCancel(); }
    void Pointer(engine::PointerKind kind, engine::Vec2 pixels) override {
        switch (kind) {
        // The same 0 goes with down, move and up, so a scripted drag stays one pointer from press
        // to release.
        case engine::PointerKind::Down: Input().PointerDown(0, pixels); break;
        case engine::PointerKind::Move: Input().PointerMove(0, pixels); break;
        case engine::PointerKind::Up: Input().PointerUp(0, pixels); break;
        }
    }
    void Key(const std::string& name) override {
        const engine::Key key = engine::KeyFromName(name);
        if (key == engine::Key::Unknown) {
            engine::Log::Error("script: unknown key \"" + name + "\"");
            return;
        }
        // Down and up follow each other with no frame between them, so a scripted key is a tap and
        // cannot be held.
        Input().KeyDown(key);
        Input().KeyUp(key);
    }
    void Click(const std::string& nodePath) override {
        engine::Node* node = Find(nodePath);
        engine::Button* button = node ? node->GetComponent<engine::Button>() : nullptr;
        if (!button) {
            engine::Log::Error("script: no button at \"" + nodePath + "\"");
            return;
        }
        button->Click();
    }

private:
    engine::InputSystem& Input() { return world.GetService<engine::InputSystem>(); }

    // "Root/Child/..." from a root node of the scene.
    engine::Node* Find(const std::string& path) const {
        const size_t slash = path.find('/');
        // For "GameUI/Main/PressBtn" the slash is at 6: the root name is "GameUI" and
        // "Main/PressBtn" is searched below it. With no slash, substr takes the whole path.
        const std::string rootName = path.substr(0, slash);
        for (engine::Node* root : world.Roots()) {
            if (root->Name() != rootName) continue;
            if (slash == std::string::npos) return root;
            // Roots may share a name, so a failed search goes on to the next one; the first match
            // wins.
            if (engine::Node* found = root->Find(path.substr(slash + 1))) return found;
        }
        return nullptr;
    }

    engine::World& world;
};

} // namespace

void InstallScriptInput() {
    engine::SetHostInputFactory([](engine::World& world) -> std::unique_ptr<engine::HostInput> {
        return std::make_unique<ScriptInput>(world);
    });
}
