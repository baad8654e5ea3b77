// The schoolrun program: picks a host and hands it the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostOptions.h"
#ifdef SCHOOLRUN_DESKTOP
#include "engine/host/desktop/DesktopHost.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool headless = false;
    for (const std::string& a : arguments) headless = headless || a == "--headless";
    if (!headless) {
#ifdef SCHOOLRUN_DESKTOP
        return engine::RunDesktop(arguments);
#else
        bool help = false;
        for (const std::string& a : arguments) help = help || a == "--help" || a == "-h";
        if (!help) {
            std::fputs("schoolrun: this build has no window host; run with --headless (see --help)\n", stderr);
            return 2;
        }
#endif
    }
    return engine::RunHeadless(arguments);
}
