#pragma once
// The component registry: how content names component types, their fields and the methods
// that event bindings may call. Each type registers itself:
//
//   void CarControl::RegisterType() {
//       engine::ComponentRegistry::Register<CarControl>("CarControl")
//           .Field("carSpeed", &CarControl::carSpeed)
//           .Field("ArriveEffect", &CarControl::ArriveEffect) // Ref<Node>: a path in the prefab
//           .Method("OnSwipeHandler", &CarControl::OnSwipeHandler);
//   }

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace engine {

struct ComponentType {
    // How one field is read from and written to content. One small object per registered
    // field: a std::function pair per field (two closures for every type and field) was the
    // largest part of the browser's program.
    class FieldAccess {
    public:
        virtual ~FieldAccess() = default;
        virtual bool Read(Component& c, const Json& j, FieldContext& ctx) const = 0;
        virtual Json Write(const Component& c, FieldContext& ctx) const = 0;
    };
    struct FieldInfo {
        std::string Name;
        std::shared_ptr<const FieldAccess> Access;

        bool Read(Component& c, const Json& j, FieldContext& ctx) const { return Access->Read(c, j, ctx); }
        Json Write(const Component& c, FieldContext& ctx) const { return Access->Write(c, ctx); }
    };
    // A method content may call by name: one of the three forms, kept as a pointer to a member
    // function of Component (defined for the same reason as MemberField's), so no closure is
    // made per component type.
    struct MethodInfo {
        std::string Name;
        void (Component::*Plain)() = nullptr;
        void (Component::*ByReference)(const std::string&) = nullptr;
        void (Component::*ByValue)(std::string) = nullptr;

        void Call(Component& c, const std::string& argument) const;
    };

    std::string Name;
    std::type_index Type = typeid(void);
    Component* (*Add)(Node&) = nullptr; // none for a type without a default constructor
    std::vector<FieldInfo> Fields;
    std::vector<MethodInfo> Methods;

    const FieldInfo* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    // Out of line, so that each registration is a call, not a copy of the vector's growth.
    void AddField(std::string name, std::shared_ptr<const FieldAccess> access);
    void AddMethod(MethodInfo method);
};

namespace detail {

// A member field, one class per value type: the member is kept as a pointer to a member of
// Component, so no code or table is made per component type and field. The cast from the
// component type's member pointer is defined: Component is a base of the class that declares
// the member (register fields and methods of the component's own classes, not of a mix-in
// that does not derive from Component), and a field is only read on a component of its type.
template <class V>
class MemberField final : public ComponentType::FieldAccess {
public:
    explicit MemberField(V Component::*member) : member(member) {}

    bool Read(Component& c, const Json& j, FieldContext& ctx) const override { return FieldCodec<V>::Read(j, c.*member, ctx); }
    Json Write(const Component& c, FieldContext& ctx) const override { return FieldCodec<V>::Write(c.*member, ctx); }

private:
    V Component::*member;
};

template <class T, class V>
class PropertyField final : public ComponentType::FieldAccess {
public:
    PropertyField(std::function<V(const T&)> get, std::function<void(T&, V)> set) : get(std::move(get)), set(std::move(set)) {}

    bool Read(Component& c, const Json& j, FieldContext& ctx) const override {
        // Shared: references inside the value are filled in later.
        auto value = std::make_shared<V>();
        size_t resolves = ctx.ResolveCount();
        if (!FieldCodec<V>::Read(j, *value, ctx)) return false;
        T& target = static_cast<T&>(c);
        if (ctx.ResolveCount() != resolves) {
            ctx.AfterResolve([set = set, &target, value] { set(target, *value); });
        } else {
            set(target, std::move(*value));
        }
        return true;
    }
    Json Write(const Component& c, FieldContext& ctx) const override {
        return FieldCodec<V>::Write(get(static_cast<const T&>(c)), ctx);
    }

private:
    std::function<V(const T&)> get;
    std::function<void(T&, V)> set;
};

} // namespace detail

template <class T>
class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) : type(&type) {}

    template <class V>
    ComponentTypeBuilder& Field(std::string name, V T::*member) {
        type->AddField(std::move(name), std::make_shared<detail::MemberField<V>>(static_cast<V Component::*>(member)));
        return *this;
    }

    // A field read and written through functions, for values that need work on assignment.
    template <class V>
    ComponentTypeBuilder& Property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
        type->AddField(std::move(name), std::make_shared<detail::PropertyField<T, V>>(std::move(get), std::move(set)));
        return *this;
    }

    ComponentTypeBuilder& Method(std::string name, void (T::*method)()) {
        type->AddMethod({std::move(name), static_cast<void (Component::*)()>(method), nullptr, nullptr});
        return *this;
    }
    ComponentTypeBuilder& Method(std::string name, void (T::*method)(const std::string&)) {
        type->AddMethod({std::move(name), nullptr, static_cast<void (Component::*)(const std::string&)>(method), nullptr});
        return *this;
    }
    ComponentTypeBuilder& Method(std::string name, void (T::*method)(std::string)) {
        type->AddMethod({std::move(name), nullptr, nullptr, static_cast<void (Component::*)(std::string)>(method)});
        return *this;
    }

private:
    ComponentType* type;
};

class ComponentRegistry {
public:
    // Registers (or re-registers, replacing the fields) a type under its content name.
    template <class T>
    static ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType& type = Add(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T>) {
            type.Add = [](Node& node) -> Component* { return node.AddComponent<T>(); };
        }
        return ComponentTypeBuilder<T>(type);
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(const Component& component);
    // Calls a registered method by name; false (and one log line) when there is none.
    static bool Invoke(Component& component, std::string_view method, const std::string& argument);

private:
    static ComponentType& Add(std::string name, std::type_index type);
};

} // namespace engine
