/*
 * Checks and converts JSON values into field values, reporting a mismatch through the context and
 * returning false. Plain values are assigned at once. Node references are only requested here: the
 * context calls back with the node later, so the field being filled must stay at its address until
 * then.
 */
#include "engine/content/FieldCodec.h"

#include <cstdlib>

namespace engine {

namespace {

// Needs room for count floats at out. The length must match exactly, and a bad element ends the
// read with the earlier ones already stored.
bool ReadFloats(const Json& j, float* out, size_t count, FieldContext& ctx) {
    if (!j.is_array() || j.size() != count) {
        ctx.Error("expected an array of " + std::to_string(count) + " numbers");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected an array of " + std::to_string(count) + " numbers");
            return false;
        }
        out[i] = j[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool FieldCodec<bool>::Read(const Json& j, bool& v, FieldContext& ctx) {
    if (!j.is_boolean()) {
        ctx.Error("expected true or false");
        return false;
    }
    v = j.get<bool>();
    return true;
}

bool FieldCodec<int>::Read(const Json& j, int& v, FieldContext& ctx) {
    // Refuses any number written with a fraction, even 3.0.
    if (!j.is_number_integer()) {
        ctx.Error("expected a whole number");
        return false;
    }
    // Read at full width first, so that 3000000000 is refused instead of being cut down to fit an
    // int.
    auto wide = j.get<long long>();
    if (wide < INT32_MIN || wide > INT32_MAX) {
        ctx.Error("number out of range");
        return false;
    }
    v = static_cast<int>(wide);
    return true;
}

bool FieldCodec<float>::Read(const Json& j, float& v, FieldContext& ctx) {
    // Whole numbers are accepted too, so 5 reads as 5.0.
    if (!j.is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    v = j.get<float>();
    return true;
}

bool FieldCodec<double>::Read(const Json& j, double& v, FieldContext& ctx) {
    if (!j.is_number()) {
        ctx.Error("expected a number");
        return false;
    }
    v = j.get<double>();
    return true;
}

bool FieldCodec<std::string>::Read(const Json& j, std::string& v, FieldContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a text");
        return false;
    }
    v = j.get<std::string>();
    return true;
}

bool FieldCodec<Vec2>::Read(const Json& j, Vec2& v, FieldContext& ctx) { return ReadFloats(j, &v.x, 2, ctx); }
bool FieldCodec<Vec3>::Read(const Json& j, Vec3& v, FieldContext& ctx) { return ReadFloats(j, &v.x, 3, ctx); }
bool FieldCodec<Vec4>::Read(const Json& j, Vec4& v, FieldContext& ctx) { return ReadFloats(j, &v.x, 4, ctx); }

bool FieldCodec<Quat>::Read(const Json& j, Quat& v, FieldContext& ctx) {
    // The angles go to a local first, because the three numbers are not the quaternion's own
    // members; on failure v keeps its value.
    Vec3 euler;
    if (!ReadFloats(j, &euler.x, 3, ctx)) return false;
    v = FromEuler(euler);
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, FieldContext& ctx) {
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            // Alpha starts at 1 and stays so for the short form, whose loop ends after three
            // pairs. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502, and 0.
            float channels[4] = {1, 1, 1, 1};
            bool ok = true;
            for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
                int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
                // A bad digit makes HexDigit return -1; the channel computed from it is never
                // used, since ok blocks the assignment.
                if (hi < 0 || lo < 0) ok = false;
                channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                v = {channels[0], channels[1], channels[2], channels[3]};
                return true;
            }
        }
        ctx.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return false;
    }
    if (j.is_array() && j.size() == 3) {
        float rgb[3];
        if (!ReadFloats(j, rgb, 3, ctx)) return false;
        v = {rgb[0], rgb[1], rgb[2], 1};
        return true;
    }
    // Any other shape lands here too, so an array of two numbers is reported as needing four.
    float rgba[4];
    if (!ReadFloats(j, rgba, 4, ctx)) return false;
    v = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

bool ReadNodeReference(const Json& j, FieldContext& ctx, std::function<void(Node*, const std::string& path)> assign) {
    if (j.is_null()) {
        assign(nullptr, "");
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a node path");
        return false;
    }
    std::string path = j.get<std::string>();
    // The callback owns its copies of assign and path, as both are used after this function has
    // returned.
    ctx.ResolveNode(path, [assign = std::move(assign), path](Node* node) { assign(node, path); });
    return true;
}

bool FieldCodec<Ref<Node>>::Read(const Json& j, Ref<Node>& v, FieldContext& ctx) {
    // The callback writes through this pointer later, so v must outlive the resolution.
    Ref<Node>* target = &v;
    return ReadNodeReference(j, ctx, [target](Node* node, const std::string&) { *target = node; });
}

Json FieldCodec<Ref<Node>>::Write(const Ref<Node>& v, FieldContext& ctx) {
    // A reference without a path is written as null, which reads back as no node.
    auto path = ctx.PathOf(v.Get());
    return path ? Json(*path) : Json(nullptr);
}

} // namespace engine
