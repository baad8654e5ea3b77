/*
 * Reads animation clips and animator controllers from JSON text. The text is parsed first, then
 * small functions descend through the document, sharing one Reader that tracks the current
 * position and remembers whether anything went wrong. A mistake is logged and reading goes on, so
 * one pass can report several, but a single one makes the whole result null. Clips inside a
 * controller take the same route as clip files. Once its content is read, a clip or controller is
 * finished by its own Prepare.
 */
#include "engine/anim/AnimationFormat.h"

#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Walks a file's JSON, keeping the pointer of the value in hand for error lines.
class Reader final : public FieldContext {
public:
    explicit Reader(std::string_view file) : file(file) {}

    bool Ok() const { return ok; }

    // Does not throw or stop the reading. The flag is never set back to true, so the check of Ok
    // at the end sees an error from any depth.
    void Error(std::string_view message) override {
        ok = false;
        Log::Error(file + ": " + Pointer() + ": " + std::string(message));
    }
    // These files are read without a node tree, so a node reference resolves to null at once and
    // no node has a path.
    void ResolveNode(const std::string&, std::function<void(Node*)> assign) override { assign(nullptr); }
    std::optional<std::string> PathOf(const Node*) const override { return std::nullopt; }
    // Each Push needs its Pop on the same path through the code, or later errors name the wrong
    // place.
    void Push(std::string_view step) override { steps.emplace_back(step); }
    void Pop() override { steps.pop_back(); }

    std::string Pointer() const {
        if (steps.empty()) return "/";
        std::string out;
        for (const std::string& s : steps) {
            out += '/';
            // Escapes a name as JSON Pointer does, so a slash within a name is not taken for a
            // step: "a/b" under "when" prints as "/when/a~1b". Working character by character
            // keeps an inserted "~" from being escaped again.
            for (char c : s) out += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        }
        return out;
    }

    // False only means that the value is no object and cannot be read on. An unknown member still
    // returns true so that the rest gets checked too, though the error already fails the file.
    bool Object(const Json& j, std::initializer_list<const char*> known) {
        if (!j.is_object()) {
            Error("expected an object");
            return false;
        }
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool listed = false;
            for (const char* k : known) listed = listed || it.key() == k;
            if (!listed) {
                Push(it.key());
                Error("unknown member");
                Pop();
            }
        }
        return true;
    }

    // Reads a member through its field codec; a missing one keeps `out` unless required.
    template <class V>
    bool Member(const Json& j, const char* name, V& out, bool required = false) {
        auto it = j.find(name);
        if (it == j.end()) {
            if (required) Error(std::string("missing \"") + name + "\"");
            // An optional member that is absent counts as success, so true does not prove that
            // `out` was written.
            return !required;
        }
        Push(name);
        bool read = FieldCodec<V>::Read(*it, out, *this);
        Pop();
        return read;
    }

    // Calls `each(element)` with the pointer at each element of an array member.
    template <class F>
    void Array(const Json& j, const char* name, F each, bool required = false) {
        auto it = j.find(name);
        if (it == j.end()) {
            // Reported before the Push, so the line points at the object that lacks the member.
            if (required) Error(std::string("missing \"") + name + "\"");
            return;
        }
        Push(name);
        if (!it->is_array()) {
            Error("expected an array");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                Push(std::to_string(i));
                each((*it)[i]);
                Pop();
            }
        }
        Pop();
    }

    // An object member of name -> true/false pairs, in written order.
    template <class F>
    void Flags(const Json& j, const char* name, F each) {
        // A value of the wrong kind is reported and skipped, while the pairs after it are still
        // passed on.
        auto it = j.find(name);
        if (it == j.end()) return;
        Push(name);
        if (!it->is_object()) {
            Error("expected an object of names and true or false");
        } else {
            for (auto m = it->begin(); m != it->end(); ++m) {
                Push(m.key());
                if (m->is_boolean()) each(m.key(), m->get<bool>());
                else Error("expected true or false");
                Pop();
            }
        }
        Pop();
    }

private:
    std::string file;
    std::vector<std::string> steps;
    bool ok = true;
};

// `out` is touched only when the text parsed, and the callers stop on false.
bool Parse(std::string_view text, std::string_view file, Json& out) {
    std::optional<Json> document = json::Read(text, file);
    if (!document) return false;
    out = std::move(*document);
    return true;
}

// A reader's step the checks above missed must still be one line, never an escape.
template <class Read>
auto Guarded(std::string_view file, Read read) -> decltype(read()) {
    // The return type is taken from `read`, so it must be one that nullptr converts to, such as a
    // shared_ptr.
    try {
        return read();
    } catch (const std::exception& e) {
        Log::Error(std::string(file) + ": " + json::ErrorText(e));
        return nullptr;
    }
}

// The order must follow AnimatedProperty, because ReadTrack casts the index to the enum: "scale"
// at index 2 becomes Scale. The spellings match those of AnimatedPropertyName.
const char* const propertyNames[] = {"position", "rotation", "scale", "color", "active"};

// Widens the value to the four floats that all tracks share: for a position, [0.5, [1, 2, 3]]
// becomes time 0.5 with (1, 2, 3, 0). A key that does not read is not added.
void ReadKey(const Json& j, AnimatedProperty property, AnimationTrack& track, Reader& r) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number()) {
        r.Error("expected a key [time, value]");
        return;
    }
    AnimationKey key;
    key.Time = j[0].get<float>();
    if (key.Time < 0) {
        r.Push("0");
        r.Error("a key's time must be 0 or more");
        r.Pop();
        return;
    }
    // Places the codec's own errors at the second element of the pair, for example
    // "/tracks/0/keys/3/1".
    r.Push("1");
    bool read = false;
    switch (property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Rotation:
    case AnimatedProperty::Scale: {
        Vec3 v{0, 0, 0};
        read = FieldCodec<Vec3>::Read(j[1], v, r);
        key.Value = Vec4(v, 0);
        break;
    }
    case AnimatedProperty::Color: {
        Color c;
        read = FieldCodec<Color>::Read(j[1], c, r);
        key.Value = Vec4(c.R, c.G, c.B, c.A);
        break;
    }
    case AnimatedProperty::Active: {
        bool on = false;
        read = FieldCodec<bool>::Read(j[1], on, r);
        // Stored as 1 or 0, on either side of the 0.5 limit for being on.
        key.Value = Vec4(on ? 1.0f : 0.0f, 0, 0, 0);
        break;
    }
    }
    r.Pop();
    if (read) track.Keys.push_back(key);
}

void ReadTrack(const Json& j, AnimationClip& clip, Reader& r) {
    if (!r.Object(j, {"path", "property", "interpolation", "keys"})) return;
    AnimationTrack track;
    r.Member(j, "path", track.Path);
    std::string property;
    // Needed before the keys, wherever it stands in the file, since it decides how each key's
    // value is read. Without it the track is given up.
    if (!r.Member(j, "property", property, true)) return;
    bool known = false;
    // The bound is the number of names in propertyNames; a new property needs both changed, as
    // well as a case in ReadKey.
    for (int i = 0; i < 5; ++i) {
        if (property == propertyNames[i]) {
            track.Property = static_cast<AnimatedProperty>(i);
            known = true;
        }
    }
    if (!known) {
        r.Push("property");
        r.Error("unknown property \"" + property + "\" (position, rotation, scale, color or active)");
        r.Pop();
        return;
    }
    std::string mode = "linear";
    r.Member(j, "interpolation", mode);
    if (mode == "step") {
        track.Mode = Interpolation::Step;
    } else if (mode != "linear") {
        r.Push("interpolation");
        r.Error("expected \"linear\" or \"step\"");
        r.Pop();
    }
    r.Array(j, "keys", [&](const Json& key) { ReadKey(key, track.Property, track, r); }, true);
    // The required flag above covers only a missing list. An empty one passes through the loop
    // without a word, so it is reported here.
    if (j.contains("keys") && j["keys"].is_array() && j["keys"].empty()) {
        r.Push("keys");
        r.Error("a track needs at least one key");
        r.Pop();
    }
    clip.Tracks.push_back(std::move(track));
}

// The caller may set ClipName beforehand: a file without "name" keeps that default, while an
// inline clip stays unnamed and is reported by the caller.
void ReadClipBody(const Json& j, AnimationClip& clip, Reader& r) {
    if (!r.Object(j, {"name", "length", "tracks", "events"})) return;
    r.Member(j, "name", clip.ClipName);
    if (r.Member(j, "length", clip.Length) && clip.Length < 0) {
        r.Push("length");
        r.Error("the length must be 0 or more");
        r.Pop();
    }
    r.Array(j, "tracks", [&](const Json& t) { ReadTrack(t, clip, r); });
    r.Array(j, "events", [&](const Json& e) {
        if (!r.Object(e, {"time", "text"})) return;
        AnimationEvent event;
        if (!r.Member(e, "time", event.Time, true) || !r.Member(e, "text", event.Text, true)) return;
        // Depends on the length having been read already. With length 2 an event at 2.5 is
        // refused; with no length there is no upper limit, and the same event lets Prepare extend
        // the clip to 2.5.
        if (event.Time < 0 || (clip.Length > 0 && event.Time > clip.Length)) {
            r.Push("time");
            r.Error("an event must lie within the clip, 0 to its length");
            r.Pop();
            return;
        }
        clip.Events.push_back(event);
    });
    clip.Prepare();
}

// Only a transition from any state may carry "toSelf"; in a state's own list it is reported as an
// unknown member.
void ReadTransition(const Json& j, AnimatorTransition& t, Reader& r, bool anyState) {
    if (anyState) {
        if (!r.Object(j, {"to", "when", "exitTime", "toSelf"})) return;
        r.Member(j, "toSelf", t.ToSelf);
    } else if (!r.Object(j, {"to", "when", "exitTime"})) {
        return;
    }
    r.Member(j, "to", t.To, true);
    r.Member(j, "exitTime", t.ExitTime);
    // The file gives only a parameter's name and wanted value, so the last field starts at -1.
    r.Flags(j, "when", [&](const std::string& name, bool value) { t.Conditions.push_back({name, value, -1}); });
}

void ReadState(const Json& j, AnimatorLayer& layer, Reader& r) {
    if (!r.Object(j, {"name", "clip", "speed", "loop", "transitions"})) return;
    AnimatorState state;
    r.Member(j, "name", state.Name, true);
    r.Member(j, "clip", state.Clip);
    r.Member(j, "speed", state.Speed);
    r.Member(j, "loop", state.Loop);
    r.Array(j, "transitions", [&](const Json& t) {
        // Added first and filled in place, so a transition that fails to read stays in the list;
        // the error it logged discards the whole controller.
        state.Transitions.emplace_back();
        ReadTransition(t, state.Transitions.back(), r, false);
    });
    layer.States.push_back(std::move(state));
}

// Only "states" is required. A missing "default" leaves DefaultState as the layer type sets it.
void ReadLayer(const Json& j, AnimatorController& controller, Reader& r) {
    if (!r.Object(j, {"name", "default", "states", "anyState"})) return;
    AnimatorLayer layer;
    r.Member(j, "name", layer.Name);
    r.Member(j, "default", layer.DefaultState);
    r.Array(j, "states", [&](const Json& s) { ReadState(s, layer, r); }, true);
    r.Array(j, "anyState", [&](const Json& t) {
        layer.AnyState.emplace_back();
        ReadTransition(t, layer.AnyState.back(), r, true);
    });
    controller.Layers.push_back(std::move(layer));
}

} // namespace

// The default name applies only if the file gives none. The null result covers text that does not
// parse, any logged error and a caught exception alike.
std::shared_ptr<AnimationClip> ReadAnimationClip(std::string_view text, std::string_view file, std::string defaultName) {
    Json j;
    if (!Parse(text, file, j)) return nullptr;
    return Guarded(file, [&]() -> std::shared_ptr<AnimationClip> {
        Reader r(file);
        auto clip = std::make_shared<AnimationClip>();
        clip->ClipName = std::move(defaultName);
        ReadClipBody(j, *clip, r);
        if (!r.Ok()) return nullptr;
        return clip;
    });
}

std::shared_ptr<AnimatorController> ReadAnimatorController(std::string_view text, std::string_view file, const ClipSource& clips) {
    Json j;
    if (!Parse(text, file, j)) return nullptr;
    return Guarded(file, [&]() -> std::shared_ptr<AnimatorController> {
        Reader r(file);
        auto controller = std::make_shared<AnimatorController>();
        // Only a document that is not an object ends here; unknown members let the reading
        // continue to the final check.
        if (!r.Object(j, {"parameters", "clips", "layers"})) return nullptr;
        r.Flags(j, "parameters", [&](const std::string& name, bool value) { controller->Parameters.push_back({name, value}); });
        r.Array(j, "clips", [&](const Json& c) {
            // A string is a path handed to the caller's clip source, and anything else is read as
            // an inline clip. An empty source acts like a clip that did not load.
            if (c.is_string()) {
                const std::string path = c.get<std::string>();
                std::shared_ptr<AnimationClip> clip = clips ? clips(path) : nullptr;
                if (!clip) {
                    r.Error("clip \"" + path + "\" did not load");
                    return;
                }
                controller->Clips.push_back(std::move(clip));
                return;
            }
            auto clip = std::make_shared<AnimationClip>();
            ReadClipBody(c, *clip, r);
            // The object test avoids a second error for a value that ReadClipBody has already
            // refused.
            if (clip->ClipName.empty() && c.is_object()) r.Error("an inline clip needs a \"name\"");
            controller->Clips.push_back(std::move(clip));
        });
        for (size_t i = 0; i < controller->Clips.size(); ++i) {
            const std::string& name = controller->Clips[i]->ClipName;
            // A name has to lead back to its own index. If clips 0 and 2 share a name and the
            // search gives 0, clip 2 is reported as the duplicate.
            if (controller->FindClip(name) != static_cast<int>(i)) {
                r.Push("clips");
                r.Push(std::to_string(i));
                r.Error("a second clip named \"" + name + "\"");
                r.Pop();
                r.Pop();
            }
        }
        r.Array(j, "layers", [&](const Json& l) { ReadLayer(l, *controller, r); }, true);
        if (!r.Ok()) return nullptr;
        // Runs last and only on a controller read without errors, when its parameters, clips and
        // layers are all in place. It can still refuse, which also gives null.
        if (!controller->Prepare(file)) return nullptr;
        return controller;
    });
}

} // namespace engine
