#pragma once
// How one field type reads from and writes to a prefab's JSON. Specialise FieldCodec<V> for a
// new field type; Read returns false (after ctx.Error) when the JSON does not fit.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Resource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {

using Json = nlohmann::ordered_json;

// The loader's side of a field read or write.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // One error line naming the file and the JSON pointer of the field in hand.
    virtual void Error(std::string_view message) = 0;
    // Resolves a node path inside the prefab once the whole tree exists ("" resolves to none).
    virtual void ResolveNode(const std::string& path, std::function<void(Node*)> assign) = 0;
    // While writing: the path of a node relative to the prefab's root; none when outside it.
    virtual std::optional<std::string> PathOf(const Node* node) const = 0;
    // The JSON pointer step into an element of an array or member of an object (for errors).
    virtual void Push(std::string_view step) = 0;
    virtual void Pop() = 0;
    // Resolutions asked for so far, and work to run after all of them (a property setter
    // whose value holds references must see the resolved value).
    virtual size_t ResolveCount() const { return 0; }
    virtual void AfterResolve(std::function<void()> work) { work(); }
};

template <class V, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& v, FieldContext& ctx);
    static Json Write(bool v, FieldContext&) { return v; }
};
template <>
struct FieldCodec<int> {
    static bool Read(const Json& j, int& v, FieldContext& ctx);
    static Json Write(int v, FieldContext&) { return v; }
};
template <>
struct FieldCodec<float> {
    static bool Read(const Json& j, float& v, FieldContext& ctx);
    static Json Write(float v, FieldContext&) { return v; }
};
template <>
struct FieldCodec<double> {
    static bool Read(const Json& j, double& v, FieldContext& ctx);
    static Json Write(double v, FieldContext&) { return v; }
};
template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, FieldContext& ctx);
    static Json Write(const std::string& v, FieldContext&) { return v; }
};
template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& v, FieldContext& ctx);
    static Json Write(Vec2 v, FieldContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& v, FieldContext& ctx);
    static Json Write(Vec3 v, FieldContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vec4> {
    static bool Read(const Json& j, Vec4& v, FieldContext& ctx);
    static Json Write(Vec4 v, FieldContext&) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static bool Read(const Json& j, Quat& v, FieldContext& ctx);
    static Json Write(Quat v, FieldContext& ctx) { return FieldCodec<Vec3>::Write(ToEuler(v), ctx); }
};
// Colours as [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& j, Color& v, FieldContext& ctx);
    static Json Write(Color v, FieldContext&) { return Json::array({v.R, v.G, v.B, v.A}); }
};

// Enumerations as their integer, or by name when the enum has EnumNames:
//   template <> struct EnumNames<MeshShape> { static constexpr const char* Names[] = {"Box", "Sphere"}; };
// (Names[i] is the name of the value i.)
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires { EnumNames<E>::Names; };

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const Json& j, E& v, FieldContext& ctx) {
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                const std::string text = j.get<std::string>();
                int index = 0;
                for (const char* name : EnumNames<E>::Names) {
                    if (text == name) {
                        v = static_cast<E>(index);
                        return true;
                    }
                    ++index;
                }
                ctx.Error("unknown value \"" + text + "\"");
                return false;
            }
        }
        int raw = 0;
        if (!FieldCodec<int>::Read(j, raw, ctx)) return false;
        v = static_cast<E>(raw);
        return true;
    }
    static Json Write(E v, FieldContext&) {
        if constexpr (NamedEnum<E>) {
            int index = static_cast<int>(v);
            int count = static_cast<int>(std::size(EnumNames<E>::Names));
            if (index >= 0 && index < count) return EnumNames<E>::Names[index];
        }
        return static_cast<int>(v);
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static bool Read(const Json& j, std::vector<V>& v, FieldContext& ctx) {
        if (!j.is_array()) {
            ctx.Error("expected an array");
            return false;
        }
        std::vector<V> items(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            ok = FieldCodec<V>::Read(j[i], items[i], ctx) && ok;
            ctx.Pop();
        }
        if (!ok) return false;
        v = std::move(items);
        return true;
    }
    static Json Write(const std::vector<V>& v, FieldContext& ctx) {
        Json array = Json::array();
        for (const V& item : v) array.push_back(FieldCodec<V>::Write(item, ctx));
        return array;
    }
};

// A node inside the prefab, by path from the prefab's root ("" or null for none, "." for the root).
template <>
struct FieldCodec<Ref<Node>> {
    static bool Read(const Json& j, Ref<Node>& v, FieldContext& ctx);
    static Json Write(const Ref<Node>& v, FieldContext& ctx);
};

// Reads a node path (null for none) and hands the node, once resolved, to `assign`; with
// null it calls `assign(nullptr)` at once. False, after one error, for anything else.
bool ReadNodeReference(const Json& j, FieldContext& ctx, std::function<void(Node*, const std::string& path)> assign);

// A component inside the prefab: the path of its node; the field's type picks the component.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(const Json& j, Ref<T>& v, FieldContext& ctx) {
        Ref<T>* target = &v;
        return ReadNodeReference(j, ctx, [target, &ctx](Node* node, const std::string& path) {
            T* component = node ? node->GetComponent<T>() : nullptr;
            if (node && !component) ctx.Error("node \"" + path + "\" has no such component");
            *target = component;
        });
    }
    static Json Write(const Ref<T>& v, FieldContext& ctx) {
        T* c = v.Get();
        if (!c) return nullptr;
        auto path = ctx.PathOf(&c->GetNode());
        return path ? Json(*path) : Json(nullptr);
    }
};

// An asset by resource path.
template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Resource, T>>> {
    static bool Read(const Json& j, std::shared_ptr<T>& v, FieldContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return true;
        }
        if (!j.is_string()) {
            ctx.Error("expected a resource path");
            return false;
        }
        std::string why;
        auto loaded = Resources::TryLoad<T>(j.get<std::string>(), why);
        if (!loaded) {
            ctx.Error(why);
            return false;
        }
        v = std::move(loaded);
        return true;
    }
    static Json Write(const std::shared_ptr<T>& v, FieldContext&) { return v ? Json(v->Path()) : Json(nullptr); }
};

class RecordReader;
class RecordWriter;

// A plain record inside a field: give the record `template <class V> void Visit(V& v)` that
// calls v("name", member) for each member, and it reads and writes as a JSON object whose
// members may come in any order or be left out.
template <class R>
concept VisitableRecord = requires(R& r, RecordReader& reader, RecordWriter& writer) {
    r.Visit(reader);
    r.Visit(writer);
};

class RecordReader {
public:
    RecordReader(const Json& j, FieldContext& ctx) : json(j), context(ctx) {}
    template <class V>
    void operator()(const char* name, V& member) {
        seen.insert(name);
        auto it = json.find(name);
        if (it == json.end()) return;
        context.Push(name);
        ok = FieldCodec<V>::Read(*it, member, context) && ok;
        context.Pop();
    }
    bool Finish() {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!seen.count(it.key())) {
                context.Error("unknown member \"" + it.key() + "\"");
                ok = false;
            }
        }
        return ok;
    }

private:
    const Json& json;
    FieldContext& context;
    std::set<std::string, std::less<>> seen;
    bool ok = true;
};

class RecordWriter {
public:
    explicit RecordWriter(FieldContext& ctx) : context(ctx) {}
    template <class V>
    void operator()(const char* name, V& member) {
        json[name] = FieldCodec<V>::Write(member, context);
    }
    Json Take() { return std::move(json); }

private:
    FieldContext& context;
    Json json = Json::object();
};

template <VisitableRecord R>
struct FieldCodec<R> {
    static bool Read(const Json& j, R& v, FieldContext& ctx) {
        if (!j.is_object()) {
            ctx.Error("expected an object");
            return false;
        }
        RecordReader reader(j, ctx);
        v.Visit(reader);
        return reader.Finish();
    }
    static Json Write(const R& v, FieldContext& ctx) {
        RecordWriter writer(ctx);
        const_cast<R&>(v).Visit(writer);
        return writer.Take();
    }
};

} // namespace engine
