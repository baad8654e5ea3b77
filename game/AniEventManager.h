#pragma once
// The relay on an animated model (bus, student): hands the text of each animation event of
// the model's clips to whoever listens, in the order they registered.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Component.h"

// A listener of animation events.
using AniEventListen = std::function<void(const std::string& arg)>;

class AniEventManager : public engine::Component, public engine::AnimationEventReceiver {
public:
    ENGINE_COMPONENT(AniEventManager)
    static void RegisterType();

    // A registration is known by its owner and the owner's name for the operation; the same
    // pair registered twice is called twice.
    struct Listener {
        const void* Owner = nullptr;
        std::string Operation;
        AniEventListen Call;
    };

    // The event AniEventHandle: registration and removal.
    void AddListener(const void* owner, std::string operation, AniEventListen call);
    // Takes out the most recent registration of that owner and operation.
    void RemoveListener(const void* owner, std::string_view operation);
    int ListenerCount() const { return static_cast<int>(AniEventHandle.size()); }

    // Calls every listener with `message`, in registration order.
    void HandleMessage(const std::string& message);

    void OnAnimationEvent(const std::string& text) override { HandleMessage(text); }

private:
    std::vector<Listener> AniEventHandle;
};
