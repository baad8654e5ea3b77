#pragma once
// The base of plain classes that exist once, made on first use (the panel manager).

#include <memory>

#include "frame/StaticState.h"

namespace Frame {

template <class T>
class Singleton {
public:
    static T& Instance() {
        if (!instance) {
            StaticState::Register(&Singleton<T>::ResetForTests);
            instance = std::make_unique<T>();
        }
        return *instance;
    }
    static void ResetForTests() { instance.reset(); }

private:
    static inline std::unique_ptr<T> instance;
};

} // namespace Frame
