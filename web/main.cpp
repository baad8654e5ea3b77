// The schoolrun program for the browser: the game's types, the game's event lines reported to
// the page (the same as a headless run's, app/GameWiring.h), and the loop handed to the web host.

#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "engine/host/web/WebHost.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Static: the browser keeps calling the host after main has returned to it.
    static engine::WebHost host(engine::ParseWebOptions(arguments));
    WireGame(host, false);
    host.Run();
}
