#pragma once
// A multicast callback list in the style of the game's events: handlers run in the order
// added, a handler added twice runs twice, and a call works on a copy of the list so that
// handlers added or removed while it runs only count from the next call.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Frame {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    // Identifies one added handler, for removal; 0 is none.
    using Token = std::uint64_t;

    Token Add(Handler handler) {
        if (!handler) return 0;
        Token token = ++lastToken;
        entries.push_back({token, std::move(handler)});
        return token;
    }
    void Remove(Token token) {
        std::erase_if(entries, [token](const Entry& e) { return e.Id == token; });
    }
    Token operator+=(Handler handler) { return Add(std::move(handler)); }
    void operator-=(Token token) { Remove(token); }

    void Clear() { entries.clear(); }
    bool HasHandlers() const { return !entries.empty(); }
    int Count() const { return static_cast<int>(entries.size()); }

    void Invoke(Args... args) const {
        if (entries.empty()) return;
        std::vector<Entry> snapshot = entries;
        for (const Entry& e : snapshot) e.Call(args...);
    }

private:
    struct Entry {
        Token Id;
        Handler Call;
    };
    std::vector<Entry> entries;
    Token lastToken = 0;
};

} // namespace Frame
