/*
 * Turns the text of an input script into events ordered by frame, and an event into JSON fields.
 * Parse cuts the text into lines, drops comments and blanks, and hands what is left to ParseLine,
 * which splits a line into words and fills one event. The words are views into the caller's text,
 * while the finished events own their strings and can outlive it. The first bad line ends the
 * parse, and no events are returned then.
 */
#include "engine/host/headless/InputScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr const char* SwipeIds[] = {"Up", "Down", "Left", "Right", "UpLeft", "UpRight", "DownLeft", "DownRight"};

// The casts matter: isspace is undefined for negative values, which the bytes of non-ASCII text
// are where char is signed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        size_t start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Copies the word because strtof needs a terminated string. The whole word must be used up, so
// "12px" fails, and so do "nan", "inf" and overflowing values such as "1e99". On failure out keeps
// its old value.
bool ParseNumber(std::string_view word, float& out) {
    std::string text(word);
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string SwipeList() {
    std::string list;
    for (const char* id : SwipeIds) list += (list.empty() ? "" : ", ") + std::string(id);
    return list;
}

// One line into an event; the error says what is wrong with it.
bool ParseLine(std::string_view line, ScriptEvent& e, std::string& error) {
    // The line must hold at least one word, or words[0] is out of bounds; Parse ensures it by
    // skipping lines that are empty after trimming.
    std::vector<std::string_view> words = Split(line);
    std::string_view frame = words[0];
    auto [end, ec] = std::from_chars(frame.data(), frame.data() + frame.size(), e.Frame);
    // A sign, trailing characters ("12x") and a number too large for 64 bits all end here.
    if (ec != std::errc() || end != frame.data() + frame.size()) {
        error = "expected a frame number first, got \"" + std::string(frame) + "\"";
        return false;
    }
    if (e.Frame == 0) {
        error = "frames count from 1";
        return false;
    }
    if (words.size() < 2) {
        error = "expected a command after the frame number";
        return false;
    }
    std::string_view command = words[1];
    size_t arguments = words.size() - 2;
    // Counts only the words after the command. On a mismatch it sets the error to the usage text,
    // which is why click calls it with no arguments at hand.
    auto expect = [&](size_t count, const char* usage) {
        if (arguments == count) return true;
        error = std::string("expected \"") + usage + "\"";
        return false;
    };
    if (command == "swipe") {
        if (!expect(1, "FRAME swipe ID")) return false;
        e.What = ScriptEvent::Kind::Swipe;
        e.Text = std::string(words[2]);
        if (std::find(std::begin(SwipeIds), std::end(SwipeIds), e.Text) == std::end(SwipeIds)) {
            error = "unknown swipe \"" + e.Text + "\" (one of " + SwipeList() + ")";
            return false;
        }
    } else if (command == "cancel") {
        if (!expect(0, "FRAME cancel")) return false;
        e.What = ScriptEvent::Kind::Cancel;
    } else if (command == "pointer") {
        if (!expect(3, "FRAME pointer down|move|up X Y")) return false;
        e.What = ScriptEvent::Kind::Pointer;
        if (words[2] == "down") e.Pointer = PointerKind::Down;
        else if (words[2] == "move") e.Pointer = PointerKind::Move;
        else if (words[2] == "up") e.Pointer = PointerKind::Up;
        else {
            error = "unknown pointer action \"" + std::string(words[2]) + "\" (down, move or up)";
            return false;
        }
        if (!ParseNumber(words[3], e.Position.x) || !ParseNumber(words[4], e.Position.y)) {
            error = "expected two numbers X Y";
            return false;
        }
        // Both edges count as inside. NaN would slip through these comparisons, but ParseNumber
        // has already refused it.
        if (e.Position.x < 0 || e.Position.x > HostInput::ScreenWidth || e.Position.y < 0 ||
            e.Position.y > HostInput::ScreenHeight) {
            error = "point outside the 1080x1920 screen";
            return false;
        }
    } else if (command == "key") {
        if (!expect(1, "FRAME key NAME")) return false;
        e.What = ScriptEvent::Kind::Key;
        // Any single word passes here; whether such a key exists is settled only when the event is
        // delivered.
        e.Text = std::string(words[2]);
    } else if (command == "click") {
        // The rest of the line: node names may hold spaces.
        if (arguments == 0) return expect(1, "FRAME click NODE_PATH");
        e.What = ScriptEvent::Kind::Click;
        // Both pointers lie in the same text, so their difference is an offset: in "5 click
        // Main/My Button" it is 8, and the path keeps its inner space.
        e.Text = std::string(Trim(line.substr(static_cast<size_t>(words[2].data() - line.data()))));
    } else if (command == "quit") {
        if (!expect(0, "FRAME quit")) return false;
        e.What = ScriptEvent::Kind::Quit;
    } else {
        error = "unknown command \"" + std::string(command) + "\" (swipe, cancel, pointer, key, click or quit)";
        return false;
    }
    return true;
}

} // namespace

Json ScriptEvent::Fields() const {
    Json j = Json::object();
    switch (What) {
    case Kind::Swipe: j["input"] = "swipe"; j["id"] = Text; break;
    case Kind::Cancel: j["input"] = "cancel"; break;
    case Kind::Pointer:
        j["input"] = "pointer";
        j["action"] = PointerKindName(Pointer);
        j["x"] = Position.x;
        j["y"] = Position.y;
        break;
    case Kind::Key: j["input"] = "key"; j["name"] = Text; break;
    case Kind::Click: j["input"] = "click"; j["path"] = Text; break;
    case Kind::Quit: j["input"] = "quit"; break;
    }
    return j;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& file, std::string& error) {
    InputScript script;
    int number = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t newline = text.find('\n', start);
        std::string_view line = text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        // One past the end stops the loop. A text ending in a newline gives one last empty line,
        // where start equals the size, which substr still allows.
        start = newline == std::string_view::npos ? text.size() + 1 : newline + 1;
        // Counted before blank lines are skipped, so errors name the line as an editor shows it.
        ++number;
        size_t hash = line.find('#');
        // A '#' starts a comment anywhere in a line, so a node path cannot contain one.
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        ScriptEvent e;
        e.Line = number;
        std::string why;
        if (!ParseLine(line, e, why)) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        script.Events.push_back(std::move(e));
    }
    // Stable, so a pointer down and up written for the same frame stay in that order.
    std::stable_sort(script.Events.begin(), script.Events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.Frame < b.Frame; });
    return script;
}

} // namespace engine
