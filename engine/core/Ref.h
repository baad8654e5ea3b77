/*
 * Keeps a raw pointer beside the object's shared liveness flag and consults the flag on each read.
 * The flag outlives the object because the reference shares its ownership.
 */
#pragma once
// A weak reference to a node or component: reads as none once the object is destroyed.

#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { Reset(other.Get()); }

    void Reset(T* object = nullptr) {
        target = object;
        life = object ? static_cast<const Object*>(object)->LifeToken() : nullptr;
    }

    T* Get() const { return life && *life ? target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // A reference whose object is gone equals an empty one, since both read as null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* target = nullptr;
    std::shared_ptr<bool> life;
};

} // namespace engine
