/*
 * Holds a world's tweens in two lists and advances them on each Step. New tweens enter `waiting`,
 * move to `running` in the first step of a later frame, and are dropped once finished or nested in
 * a sequence. The kill calls share KillWhere, which gathers its matches before acting because
 * callbacks can re-enter this class. While `stepping` is set nothing is erased, since Step walks
 * `running` by index.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenSystem::TweenSystem(World& owner) : world(owner) {}

TweenSystem::~TweenSystem() = default;

void TweenSystem::Shutdown() {
    // Dropped without callbacks: the scene they would touch is going.
    running.clear();
    waiting.clear();
}

TweenHandle TweenSystem::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween) return {};
    // The stamp sets the earliest start: a tween made in frame 7 is held back by a step in frame 7
    // and first advanced by one in frame 8 or later.
    tween->CreatedFrame = world.GetClock().FrameCount;
    // Made before the move below, which leaves `tween` empty.
    TweenHandle handle{std::weak_ptr<TweenCore>(tween)};
    waiting.push_back(std::move(tween));
    return handle;
}

void TweenSystem::Step(float deltaTime) {
    stepping = true;
    if (!waiting.empty()) {
        // Only those made before this frame began; the rest wait one more frame.
        std::uint64_t frame = world.GetClock().FrameCount;
        // Packs the list in place. `kept` never passes the entry being read; while they are equal
        // the entry is moved onto itself, which a shared_ptr survives with its value.
        size_t kept = 0;
        for (auto& t : waiting) {
            if (t->Nested || t->Killed()) continue;
            if (t->CreatedFrame < frame) {
                running.push_back(std::move(t));
            } else {
                waiting[kept++] = std::move(t);
            }
        }
        waiting.resize(kept);
    }
    // Callbacks may add tweens (to `waiting`) and kill (flags only), so `running` holds still.
    double dt = deltaTime;
    bool anyFinished = false;
    for (size_t i = 0, n = running.size(); i < n; ++i) {
        TweenCore& t = *running[i];
        // Nested is read at each tween's turn, as a callback earlier in this loop may have changed
        // it.
        if (!t.Nested) t.Advance(dt);
        anyFinished = anyFinished || t.Finished() || t.Nested;
    }
    stepping = false;
    if (anyFinished) Compact();
}

// A tween that completed with AutoKill off is not Finished, so it stays listed until it is killed.
void TweenSystem::Compact() {
    auto gone = [](const std::shared_ptr<TweenCore>& t) { return t->Finished() || t->Nested; };
    std::erase_if(running, gone);
    std::erase_if(waiting, gone);
}

// Counts the kills made by this loop, not the matches: a tween already dead at its turn, say
// through an earlier one's callback, is skipped.
template <class Match>
int TweenSystem::KillWhere(Match match, bool complete) {
    // Gather first: completing a tween runs callbacks that may add or kill tweens.
    std::vector<std::shared_ptr<TweenCore>> found;
    auto visit = [&](const std::shared_ptr<TweenCore>& top) {
        // A nested tween can keep its own entry until the next Compact. It is reached through its
        // sequence, so taking it here too would find it twice.
        if (top->Nested) return;
        if (!top->Killed() && match(*top)) found.push_back(top);
        top->ForEachNested([&](TweenCore& nested) {
            // This shared_ptr points at the nested tween but shares ownership of the top-level
            // one, which keeps the sequence in existence while callbacks run.
            if (!nested.Killed() && match(nested)) found.push_back(std::shared_ptr<TweenCore>(top, &nested));
        });
    };
    for (const auto& t : running) visit(t);
    for (const auto& t : waiting) visit(t);
    int killed = 0;
    for (const auto& t : found) {
        if (t->Killed()) continue;
        t->Kill(complete);
        ++killed;
    }
    // When a callback inside Step gets here, the dead tweens stay listed with their flag set;
    // erasing them would shift `running` under the loop.
    if (!stepping) Compact();
    return killed;
}

int TweenSystem::Kill(std::string_view id, bool complete) {
    return KillWhere([id](const TweenCore& t) { return t.Id == id; }, complete);
}

int TweenSystem::KillTarget(const Object& target, bool complete) {
    return KillWhere([&target](const TweenCore& t) { return t.HasTarget(target); }, complete);
}

int TweenSystem::KillAll(bool complete) {
    return KillWhere([](const TweenCore&) { return true; }, complete);
}

int TweenSystem::Count() const {
    int count = 0;
    // Finished and nested entries can linger until the next Compact, so they count 0. The `||`
    // binds tighter than `?:`, so either condition is enough.
    for (const auto& t : running) count += t->Finished() || t->Nested ? 0 : 1;
    for (const auto& t : waiting) count += t->Finished() || t->Nested ? 0 : 1;
    return count;
}

bool TweenSystem::IsTweening(const Object& target) const {
    bool found = false;
    auto visit = [&](const std::shared_ptr<TweenCore>& top) {
        // A tween that completed with AutoKill off is not Finished and still counts as tweening
        // until it is killed.
        if (top->Nested || top->Finished()) return;
        if (top->HasTarget(target)) found = true;
        top->ForEachNested([&](TweenCore& nested) { found = found || (!nested.Killed() && nested.HasTarget(target)); });
    };
    for (const auto& t : running) visit(t);
    for (const auto& t : waiting) visit(t);
    return found;
}

} // namespace engine
