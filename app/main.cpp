// The schoolrun program: picks a host and hands it the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "app/ScriptInput.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostOptions.h"

namespace {

int RunGameHeadless(const std::vector<std::string>& arguments) {
    std::string error;
    auto options = engine::ParseHostOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "schoolrun: %s\n", error.c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(engine::HostUsage().c_str(), stdout);
        return 0;
    }
    RegisterSchoolRunTypes();
    InstallScriptInput();
    engine::HeadlessHost host(std::move(*options));
    WireGameEvents(host);
    const int code = host.Run();
    UnwireGameEvents();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool headless = false, help = false;
    for (const std::string& a : arguments) {
        headless = headless || a == "--headless";
        help = help || a == "--help" || a == "-h";
    }
    if (!headless && !help) {
        std::fputs("schoolrun: this build has no window host yet; run with --headless (see --help)\n", stderr);
        return 2;
    }
    return RunGameHeadless(arguments);
}
