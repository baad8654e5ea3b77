/*
 * Keeps one process-wide table of component types, reachable by content name or by C++ type.
 * Registration fills an entry through Add and the AddField and AddMethod calls that follow; later,
 * Invoke goes from a component to its entry, finds the method by name and calls it.
 */
#include "engine/content/ComponentRegistry.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    // Points into the entries owned by byName; they are held by unique_ptr, so their addresses
    // stay put as the maps grow.
    std::map<std::type_index, ComponentType*> byType;
};

Registry& Types() {
    static Registry registry;
    return registry;
}

} // namespace

// Returns the first match in registration order, or null. The pointer lasts only until the type's
// fields change.
const ComponentType::FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const FieldInfo& f : Fields) {
        if (f.Name == name) return &f;
    }
    return nullptr;
}

const ComponentType::MethodInfo* ComponentType::FindMethod(std::string_view name) const {
    for (const MethodInfo& m : Methods) {
        if (m.Name == name) return &m;
    }
    return nullptr;
}

void ComponentType::AddField(std::string name, std::shared_ptr<const FieldAccess> access) {
    Fields.push_back({std::move(name), std::move(access)});
}

void ComponentType::AddMethod(MethodInfo method) { Methods.push_back(std::move(method)); }

// The forms are tried in this order; a Plain method drops the argument, and with no pointer set
// nothing happens.
void ComponentType::MethodInfo::Call(Component& c, const std::string& argument) const {
    if (Plain) (c.*Plain)();
    else if (ByReference) (c.*ByReference)(argument);
    else if (ByValue) (c.*ByValue)(argument);
}

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type) {
    Registry& r = Types();
    auto it = r.byName.find(name);
    if (it == r.byName.end()) {
        auto owned = std::make_unique<ComponentType>();
        owned->Name = name;
        it = r.byName.emplace(name, std::move(owned)).first;
    }
    ComponentType& entry = *it->second;
    entry.Type = type;
    // A repeated name reuses the same object, so pointers to the ComponentType stay valid while
    // its old members are replaced.
    entry.Fields.clear();
    entry.Methods.clear();
    r.byType[type] = &entry;
    return entry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    Registry& r = Types();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

// Matches the exact type only: a class derived from a registered one needs its own registration.
const ComponentType* ComponentRegistry::Find(const Component& component) {
    Registry& r = Types();
    auto it = r.byType.find(typeid(component));
    return it == r.byType.end() ? nullptr : it->second;
}

bool ComponentRegistry::Invoke(Component& component, std::string_view method, const std::string& argument) {
    const ComponentType* type = Find(component);
    const ComponentType::MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
        Log::Error(std::string("No method \"") + std::string(method) + "\" on " + component.TypeName());
        return false;
    }
    m->Call(component, argument);
    return true;
}

} // namespace engine
