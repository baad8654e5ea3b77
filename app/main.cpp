// The schoolrun program: picks a host and hands it the command line.
//   schoolrun --headless [host flags]      run the game without a window (docs/headless.md)
//   schoolrun [--headless] --autopilot ... the same, with the autopilot playing both levels
//   schoolrun --validate [--content DIR]   check every shipped level; exit 0 when all pass

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "app/Registration.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/host/headless/HostFiles.h"
#include "engine/host/headless/HostOptions.h"
#include "tools/Validator.h"
#ifdef SCHOOLRUN_DESKTOP
#include "engine/host/desktop/DesktopHost.h"
#endif

namespace {

const char* const GameFlags =
    "  --autopilot          the autopilot plays both levels with the solver's plan, then quits\n"
    "  --validate           check every shipped level and exit (0 when all pass)\n";

// The two-word form wins over the "=" form wherever they stand: "--content=a --content b" gives b.
// Within one form the first wins. A trailing "--content" has no value after it, and the loop bound
// passes it over.
std::string ContentFolder(const std::vector<std::string>& arguments) {
    for (size_t i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "--content") return arguments[i + 1];
    }
    for (const std::string& a : arguments) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; 10 is the length of "--content=".
        if (a.rfind("--content=", 0) == 0) return a.substr(10);
    }
    return engine::DefaultContentFolder().string();
}

// Returns 2 for options that do not parse, 0 after printing help, and otherwise the host's own
// code.
int RunGameHeadless(const std::vector<std::string>& arguments, bool autopilot) {
    std::string error;
    auto options = engine::ParseHostOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "schoolrun: %s\n", error.c_str());
        return 2;
    }
    if (options->Help) {
        std::fputs(engine::HostUsage().c_str(), stdout);
        std::fputs(GameFlags, stdout);
        return 0;
    }
    engine::HeadlessHost host(std::move(*options));
    WireGame(host, autopilot);
    const int code = host.Run();
    // The observers point at the local host, so they are dropped before it goes out of scope.
    UnwireGameEvents();
    return code;
}

#ifdef SCHOOLRUN_DESKTOP
int RunGameInWindow(const std::vector<std::string>& arguments, bool autopilot) {
    // The host is created inside RunDesktop, so the wiring is passed in as a callback.
    const int code = engine::RunDesktop(arguments, [autopilot](engine::Host& host) { WireGame(host, autopilot); });
    UnwireGameEvents();
    return code;
}
#endif

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments;
    bool headless = false, help = false, validate = false, autopilot = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --headless and --help are noted here but still reach the else branch below, so the
        // host's parser sees them too. --validate and --autopilot are taken out of the list.
        headless = headless || a == "--headless";
        help = help || a == "--help" || a == "-h";
        if (a == "--validate") validate = true;
        else if (a == "--autopilot") autopilot = true;
        else arguments.push_back(a);
    }
    if (validate) {
        // Validation runs without a host, so nothing else would call the registration. It also
        // takes precedence over the other flags.
        RegisterSchoolRunTypes();
        return tools::RunValidator(ContentFolder(arguments));
    }
    if (!headless) {
#ifdef SCHOOLRUN_DESKTOP
        const int code = RunGameInWindow(arguments, autopilot);
        if (help) {
            std::fputs(GameFlags, stdout);
        }
        return code;
#else
        // --help without a window host falls through to the headless path, which prints the usage
        // and returns 0.
        if (!help) {
            std::fputs("schoolrun: this build has no window host; run with --headless (see --help)\n", stderr);
            return 2;
        }
#endif
    }
    return RunGameHeadless(arguments, autopilot);
}
