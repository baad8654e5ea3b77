#pragma once
// The task scheduler's runner and its records. Every delayed step of the game is a task: a
// routine wrapped so that it can be paused, stopped without a trace, and stopped by task id
// all at once (loading a level stops every "Game" task). The runner is a top-level node
// "TaskManager", made with the first task; it is not kept across scenes.

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "frame/Event.h"

namespace Frame {

class TaskManager : public engine::Component {
public:
    ENGINE_COMPONENT(TaskManager)
    static void RegisterType();

    class TaskState : public std::enable_shared_from_this<TaskState> {
    public:
        using FinishedHandler = std::function<void(bool manual)>;

        TaskState(engine::Routine c, std::string taskID);

        // Raised once, with manual false, when the wrapped routine has run to its end.
        Event<bool> Finished;

        bool Running() const { return running; }
        bool Paused() const { return paused; }
        bool Stopped() const { return stopped; }
        const std::string& TaskID() const { return taskID; }

        void Pause() { paused = true; }
        void Unpause() { paused = false; }
        void Start();
        // Silent: the handlers are dropped and the wrapped routine is never resumed again.
        // Does nothing while no live runner exists.
        void Stop();

        // A new routine that steps the wrapped one and forwards what it yields.
        engine::Routine CallWrapper();

    private:
        friend class TaskManager;
        static engine::Routine Wrap(std::shared_ptr<TaskState> state);

        engine::Routine coroutine;
        bool running = false;
        bool paused = false;
        bool stopped = false;
        std::string taskID;
        // Where the state sits in `tasks`, so leaving the list costs no search.
        std::optional<std::list<std::shared_ptr<TaskState>>::iterator> listed;
    };

    // The runner; none until the first task is made.
    static TaskManager* Instance() { return singleton.Get(); }
    // The live tasks, in creation order.
    static const std::list<std::shared_ptr<TaskState>>& Tasks() { return tasks; }

    // Makes sure the runner exists and returns a new state (not yet listed).
    static std::shared_ptr<TaskState> CreateTask(engine::Routine c, std::string TaskID);
    // Stops every listed task with this id and takes it out of the list.
    static void StopTask(std::string_view taskID);

    // Entering and leaving `tasks` (the Task handle does both).
    static void List(const std::shared_ptr<TaskState>& state);
    static void Unlist(TaskState& state);

    // Stops and forgets every task and the runner.
    static void ResetForTests();

protected:
    static TaskManager& Runner();

    // The wrappers die with the runner, so its tasks can never end: they are stopped and
    // forgotten with it (this also clears the list when a test's world goes away).
    void OnDestroy() override;

private:
    static engine::Ref<TaskManager> singleton;
    static std::list<std::shared_ptr<TaskState>> tasks;
};

} // namespace Frame
