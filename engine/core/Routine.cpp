/*
 * Manages the life of a coroutine frame: a move hands it over, and the Routine left holding it
 * destroys it, finished or not.
 */
#include "engine/core/Routine.h"

namespace engine {

namespace {

class WhileWait : public CustomWait {
public:
    explicit WhileWait(std::function<bool()> f) : keepWaiting(std::move(f)) {}
    bool KeepWaiting() override { return keepWaiting && keepWaiting(); }

private:
    std::function<bool()> keepWaiting;
};

const Wait frameWait{};

} // namespace

Wait Wait::While(std::function<bool()> keepWaiting) {
    return Until(std::make_shared<WhileWait>(std::move(keepWaiting)));
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

bool Routine::Resume() {
    if (!handle || handle.done()) return false;
    handle.resume();
    // Readable even after the end, because final_suspend suspends and so leaves the frame in place
    // until the Routine destroys it.
    return !handle.done();
}

const Wait& Routine::Current() const { return handle ? handle.promise().CurrentWait : frameWait; }

} // namespace engine
