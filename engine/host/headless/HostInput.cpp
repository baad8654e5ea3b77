#include "engine/host/headless/HostInput.h"

#include "engine/core/Log.h"
#ifdef SCHOOLRUN_WITH_ENGINE_INPUT
#include "engine/host/headless/InputBridge.h"
#endif

namespace engine {

namespace {

HostInputFactory& Factory() {
    static HostInputFactory factory;
    return factory;
}

std::string Number(float v) {
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Until the input room is linked: the events are seen in the log, and nothing else happens.
class LoggedInput : public HostInput {
public:
    void Swipe(const std::string& id) override { Unhandled("swipe " + id); }
    void Cancel() override { Unhandled("cancel"); }
    void Pointer(PointerKind kind, Vec2 p) override {
        Unhandled(std::string("pointer ") + PointerKindName(kind) + " " + Number(p.x) + " " + Number(p.y));
    }
    void Key(const std::string& name) override { Unhandled("key " + name); }
    void Click(const std::string& nodePath) override { Unhandled("click " + nodePath); }

private:
    static void Unhandled(const std::string& what) { Log::Info("input " + what + " (no input handler)"); }
};

} // namespace

const char* PointerKindName(PointerKind kind) {
    switch (kind) {
    case PointerKind::Down: return "down";
    case PointerKind::Move: return "move";
    case PointerKind::Up: return "up";
    }
    return "down";
}

void SetHostInputFactory(HostInputFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<HostInput> MakeHostInput(World& world) {
    if (Factory()) {
        if (auto input = Factory()(world)) return input;
    }
#ifdef SCHOOLRUN_WITH_ENGINE_INPUT
    return MakeInputBridge(world);
#else
    return std::make_unique<LoggedInput>();
#endif
}

} // namespace engine
