/*
 * Turns the command line into a HostOptions and holds the usage text. ParseHostOptions walks the
 * arguments once, splits "--flag=value" forms, and lets small lambdas fetch the value or build the
 * error for the flag at hand. The first bad argument ends the parse with no options; a flag given
 * twice keeps its last value.
 */
#include "engine/host/headless/HostOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Application.h"

namespace engine {

namespace {

// Accepts a number only if it fills the whole text and fits N: "12x" stops early and fails, and
// 4294967296 is out of range for a 32-bit seed. For the unsigned types used here "-1" fails too,
// as does a leading plus or space. The result must be checked before out is used, since "12x"
// still stores 12.
template <class N>
bool WholeNumber(const std::string& text, N& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// Written by hand and not derived from the parser, so a new flag has to be added both here and in
// ParseHostOptions.
std::string HostUsage() {
    return "usage: schoolrun --headless [options]\n"
           "  --frames N       run N frames, then stop (default: until the scene quits or Ctrl+C)\n"
           "  --dt S           the fixed frame step in seconds (default 1/60)\n"
           "  --scene PATH     the scene's resource path (default Scenes/Main, else Scenes/Demo)\n"
           "  --content DIR    the content folder (default: the build's content folder)\n"
           "  --data DIR       the folder for saves (default: the platform's data folder)\n"
           "  --seed N         the seed of the engine's random numbers (default 1)\n"
           "  --language NAME  the system language the game sees (English, ChineseSimplified, ...)\n"
           "  --script FILE    timed input, one event a line (see docs/headless.md)\n"
           "  --events FILE    write events as JSON lines to FILE, or - for standard output\n"
           "  --quiet          no log lines on standard error\n"
           "  --help           this text\n";
}

std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error) {
    HostOptions o;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string flag = arguments[i];
        std::optional<std::string> inlineValue;
        // Splits at the first equals sign, so "--data=a=b" gives the flag "--data" and the value
        // "a=b". Short flags are not split, which makes "-h=1" an unknown flag.
        if (size_t equals = flag.find('='); flag.starts_with("--") && equals != std::string::npos) {
            inlineValue = flag.substr(equals + 1);
            flag = flag.substr(0, equals);
        }
        // Takes the inline value if there is one, otherwise the next argument, and steps i past it
        // so the loop does not read it as a flag. A next argument that starts with "--" counts as
        // a missing value, while a lone "-" passes, as --events needs. A value that itself starts
        // with "--" can still be given in the inline form.
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
                out = arguments[++i];
            } else {
                error = flag + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = flag + " needs a value";
                return false;
            }
            return true;
        };
        // Returns nullopt so that a branch can set the error and leave the parser in one
        // statement.
        auto bad = [&](const std::string& text, const char* wanted) {
            error = flag + ": expected " + wanted + ", got \"" + text + "\"";
            return std::nullopt;
        };
        // Guards the switches, so "--quiet=no" is an error and does not silently turn quiet on.
        auto plain = [&] {
            if (!inlineValue) return true;
            error = flag + " takes no value";
            return false;
        };

        std::string text;
        if (flag == "--headless") {
            if (!plain()) return std::nullopt;
            o.Headless = true;
        } else if (flag == "--help" || flag == "-h") {
            if (!plain()) return std::nullopt;
            o.Help = true;
        } else if (flag == "--quiet") {
            if (!plain()) return std::nullopt;
            o.Quiet = true;
        } else if (flag == "--frames") {
            if (!value(text)) return std::nullopt;
            std::uint64_t frames = 0;
            if (!WholeNumber(text, frames)) return bad(text, "a whole number of frames");
            o.Frames = frames;
        } else if (flag == "--dt") {
            if (!value(text)) return std::nullopt;
            char* end = nullptr;
            double dt = std::strtod(text.c_str(), &end);
            // The end check refuses empty or trailing text, such as "0.5s". The finite check is
            // needed for "nan", which would slip through both range comparisons because they are
            // false for it.
            if (end != text.c_str() + text.size() || !std::isfinite(dt) || dt <= 0 || dt > 1) {
                return bad(text, "seconds above 0 and at most 1");
            }
            o.Dt = static_cast<float>(dt);
        } else if (flag == "--seed") {
            if (!value(text)) return std::nullopt;
            if (!WholeNumber(text, o.Seed)) return bad(text, "a whole number from 0 to 4294967295");
        } else if (flag == "--language") {
            if (!value(text)) return std::nullopt;
            SystemLanguage language;
            // Parsed only to refuse a bad name early; the text itself is kept, and Boot parses it
            // again.
            if (!ParseSystemLanguage(text, language)) return bad(text, "a language name such as English or ChineseSimplified");
            o.Language = text;
        } else if (flag == "--content") {
            if (!value(o.Content)) return std::nullopt;
        } else if (flag == "--data") {
            if (!value(o.Data)) return std::nullopt;
        } else if (flag == "--scene") {
            if (!value(o.Scene)) return std::nullopt;
        } else if (flag == "--script") {
            if (!value(o.Script)) return std::nullopt;
        } else if (flag == "--events") {
            if (!value(o.Events)) return std::nullopt;
        } else {
            // Quotes the argument as it was typed, because flag may have lost its "=value" part by
            // now.
            error = "unknown flag \"" + arguments[i] + "\" (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace engine
