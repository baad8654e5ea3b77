#pragma once
// The base of scene components that exist once (the message center, the sound manager).
// Instance finds the component in the scene or makes it on a node named after the type,
// under the shared parent "SingletonParent", which is kept across scenes. From the
// application-quit callback on, Instance makes nothing: receivers destroyed during shutdown
// must not bring a new center into being.
//
// T declares `static constexpr const char* FullTypeName = "Frame.MessageCenter";`.

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "frame/StaticState.h"

namespace Frame {

inline constexpr const char* SingletonParentName = "SingletonParent";

template <class T>
class SingletonMono : public engine::Component {
public:
    // May be none while the application quits (or when no world exists).
    static T* Instance();

    static void ResetForTests() {
        instance = nullptr;
        parent = nullptr;
        applicationIsQuitting = false;
    }

protected:
    // Derived types that quit on their own must call this too.
    void OnApplicationQuit() override { applicationIsQuitting = true; }

private:
    static inline engine::Ref<T> instance;
    static inline engine::Ref<engine::Node> parent;
    static inline bool applicationIsQuitting = false;
};

template <class T>
T* SingletonMono<T>::Instance() {
    static const bool registered = (StaticState::Register(&SingletonMono<T>::ResetForTests), true);
    (void)registered;
    if (applicationIsQuitting) return instance.Get();
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) return nullptr;

    // World::FindNode is an index, so asking on every access costs no scan.
    parent = world->FindNode(SingletonParentName);
    if (!parent) {
        engine::Node* made = world->CreateNode(SingletonParentName);
        made->SetKeepAcrossScenes(true);
        parent = made;
    }
    if (!instance) {
        if (T* found = world->template FindComponent<T>()) {
            instance = found;
        } else {
            engine::Node* node = world->CreateNode(T::FullTypeName);
            node->SetParent(parent.Get(), true);
            instance = node->AddComponent<T>();
        }
    }
    return instance.Get();
}

} // namespace Frame
