/*
 * Keeps registrations in a vector, oldest first, and sends each message to a copy of it.
 */
#include "game/AniEventManager.h"

#include <utility>

void AniEventManager::AddListener(const void* owner, std::string operation, AniEventListen call) {
    // An empty function would throw when called, so it is never stored.
    if (!call) return;
    AniEventHandle.push_back({owner, std::move(operation), std::move(call)});
}

void AniEventManager::RemoveListener(const void* owner, std::string_view operation) {
    for (auto it = AniEventHandle.rbegin(); it != AniEventHandle.rend(); ++it) {
        if (it->Owner == owner && it->Operation == operation) {
            // The base of a reverse iterator lies one past its element, so stepping on once first
            // gives the element itself.
            AniEventHandle.erase(std::next(it).base());
            return;
        }
    }
}

void AniEventManager::HandleMessage(const std::string& message) {
    if (AniEventHandle.empty()) return;
    // A listener may register or leave while we call; that counts from the next event.
    const std::vector<Listener> snapshot = AniEventHandle;
    for (const Listener& l : snapshot) l.Call(message);
}
