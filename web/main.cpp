// The schoolrun program for the browser: the game's types, the game's state changes reported
// to the page, and the loop handed to the web host (which registers the engine's own types).

#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/host/web/WebHost.h"
#include "game/GameObservers.h"

namespace {

void WireGame(engine::WebHost& host) {
    host.BeforeScene([] { RegisterSchoolRunTypes(); });
    engine::WebHost* target = &host;
    GameObservers::StateChanged = [target](GameState from, GameState to) {
        target->Event("state", engine::Json{{"state", ToString(to)}, {"from", ToString(from)}});
    };
    GameObservers::LevelLoading = [target](const std::string& path) { target->Event("level", engine::Json{{"path", path}}); };
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Static: the browser keeps calling the host after main has returned to it.
    static engine::WebHost host(engine::ParseWebOptions(arguments));
    WireGame(host);
    host.Run();
}
