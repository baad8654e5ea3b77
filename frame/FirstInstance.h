#pragma once
// The base of scene components of which the first one made is the one every caller reaches
// (the boot object, the level controller, the coin flights): Instance() is that one, none
// before it exists or once it is gone. The component claims the place in its creation
// callback; later ones of the type stay ordinary components.
//
// The framework has three singleton shapes, each in one place: Singleton<T> (a plain object
// made on first use), SingletonMono<T> (a scene component found or made on first use, kept
// across scenes) and FirstInstance<T>. Each registers its ResetForTests with StaticState,
// so StaticState::ResetAllForTests() starts a test from a clean slate.

#include "engine/core/Ref.h"
#include "frame/StaticState.h"

namespace Frame {

template <class T>
class FirstInstance {
public:
    static T* Instance() { return instance.Get(); }
    static void ResetForTests() { instance = nullptr; }

protected:
    // Makes `self` the instance unless a live one exists; true when it did.
    static bool Claim(T* self) {
        if (instance) return false;
        StaticState::Register(&FirstInstance<T>::ResetForTests);
        instance = self;
        return true;
    }

private:
    static inline engine::Ref<T> instance;
};

} // namespace Frame
