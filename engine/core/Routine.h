#pragma once
// Routines: C++20 coroutines that yield wait instructions to the engine's scheduler.
//
//   engine::Routine Blink(Node& n) {
//       co_yield engine::Wait::Seconds(0.5f);
//       n.SetActive(false);
//   }
//
// A routine is resumed like an enumerator: Resume() runs it to its next yield (returning
// true, with the instruction in Current()) or to its end (returning false). That lets one
// routine step another and forward what it yields.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// A custom wait: the scheduler resumes the routine once KeepWaiting() is false.
class CustomWait {
public:
    virtual ~CustomWait() = default;
    virtual bool KeepWaiting() = 0;
};

struct Wait {
    enum class Kind { Frame, Seconds, Custom };

    Kind WaitKind = Kind::Frame;
    float Duration = 0;
    std::shared_ptr<CustomWait> Custom;

    static Wait Frame() { return {}; }
    static Wait Seconds(float seconds) { return {Kind::Seconds, seconds, nullptr}; }
    static Wait Until(std::shared_ptr<CustomWait> custom) { return {Kind::Custom, 0, std::move(custom)}; }
    // Waits while `keepWaiting` returns true.
    static Wait While(std::function<bool()> keepWaiting);
};

class Routine {
public:
    struct promise_type {
        Wait CurrentWait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Wait wait) {
            CurrentWait = std::move(wait);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Runs to the next yield (true) or to the end (false). An empty or ended routine gives false.
    bool Resume();
    const Wait& Current() const;
    bool Valid() const { return static_cast<bool>(handle); }
    bool Done() const { return !handle || handle.done(); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> handle;
};

// Identifies a routine started on a component; 0 is none.
using RoutineHandle = std::uint64_t;

} // namespace engine
