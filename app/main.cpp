// The schoolrun program: picks a host and hands it the command line.

#include <cstdio>
#include <string>
#include <vector>

#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostOptions.h"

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
    return engine::RunHeadless(arguments);
}
