#pragma once
// The handle of a scheduled task. Copies refer to the same task; the task lives on while its
// routine runs even when no handle is kept, as in the game's usual pattern:
//
//   Frame::Task(Frame::Utils::Delay(0.8f), Constant::tweenID.TweenID_Game, true)
//       .Finished() += [](bool) { ... };
//
// The handlers run once when the routine has run to its end, and never after a stop.

#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "frame/Event.h"
#include "frame/TaskManager.h"

namespace Frame {

class Task {
public:
    using FinishedHandler = std::function<void(bool manual)>;

    Task(engine::Routine c, std::string TaskID = "", bool autoStart = true);

    Event<bool>& Finished() const { return shared->finished; }
    const std::shared_ptr<TaskManager::TaskState>& task() const { return shared->state; }
    bool Running() const { return shared->state->Running(); }
    bool Paused() const { return shared->state->Paused(); }

    void Start() { shared->state->Start(); }
    // With force, this task's own handlers are dropped too. The state stays listed.
    void Stop(bool force = false);
    void Pause() { shared->state->Pause(); }
    void Unpause() { shared->state->Unpause(); }

    // The task's handler on its state's Finished.
    void TaskFinished(bool manual);

private:
    struct Shared {
        Event<bool> finished;
        std::shared_ptr<TaskManager::TaskState> state;
    };
    explicit Task(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
    std::shared_ptr<Shared> shared;
};

} // namespace Frame
