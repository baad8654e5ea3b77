// The schoolrun program for the browser: the game's types, the game's state changes reported
// to the page, the M key's sound switch, and the loop handed to the web host (which registers
// the engine's own types).

#include <string>
#include <vector>

#include "app/Registration.h"
#include "data/GameData.h"
#include "frame/MessageCenter.h"
#include "engine/host/web/WebHost.h"
#include "game/GameObservers.h"
#include "ui/SoundSwitch.h"

namespace {

void WireGame(engine::WebHost& host) {
    // The save read before the scene, so that M flips the stored switch even in a scene whose
    // boot does not read it (the game's boot reads the same document again), as on a desktop.
    host.BeforeScene([] {
        RegisterSchoolRunTypes();
        Frame::GameData::Instance().ReadJson();
    });
    // M does what the HUD's sound button does.
    host.OnToggleSound([] { Frame::SoundSwitch::Toggle(); });
    engine::WebHost* target = &host;
    GameObservers::StateChanged = [target](GameState from, GameState to) {
        target->Event("state", engine::Json{{"state", ToString(to)}, {"from", ToString(from)}});
    };
    GameObservers::LevelLoading = [target](const std::string& path) { target->Event("level", engine::Json{{"path", path}}); };
    // The game's messages ("LevelComplete", ...), as the headless event log writes them.
    Frame::MessageCenter::DeliveryObserver = [target](const Frame::s_message& m) {
        target->Event("message", engine::Json{{"type", m.m_type}});
    };
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Static: the browser keeps calling the host after main has returned to it.
    static engine::WebHost host(engine::ParseWebOptions(arguments));
    WireGame(host);
    host.Run();
}
