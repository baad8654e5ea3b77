/*
 * Steps tasks as routines on one runner component. Start hands the runner a wrapper around the
 * task's own routine, and the wrapper reads the state's flags before each step, so Pause and Stop
 * take effect by setting flags it sees later. The static list keeps listed states alive and is
 * what StopTask searches by id, while each state holds its own position for removal.
 */
#include "frame/TaskManager.h"

#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "frame/StaticState.h"

namespace Frame {

engine::Ref<TaskManager> TaskManager::singleton;
std::list<std::shared_ptr<TaskManager::TaskState>> TaskManager::tasks;

void TaskManager::RegisterType() { engine::ComponentRegistry::Register<TaskManager>("TaskManager"); }

TaskManager::TaskState::TaskState(engine::Routine c, std::string taskID) : coroutine(std::move(c)), taskID(std::move(taskID)) {}

TaskManager& TaskManager::Runner() {
    static const bool registered = (StaticState::Register(&TaskManager::ResetForTests), true);
    (void)registered;
    if (!singleton) {
        engine::World& world = engine::World::Current();
        if (TaskManager* found = world.FindComponent<TaskManager>()) {
            singleton = found;
        } else {
            singleton = world.CreateNode("TaskManager")->AddComponent<TaskManager>();
        }
    }
    return *singleton;
}

std::shared_ptr<TaskManager::TaskState> TaskManager::CreateTask(engine::Routine c, std::string TaskID) {
    // Made even for a task not yet started, because Stop returns early without a runner.
    Runner();
    return std::make_shared<TaskState>(std::move(c), std::move(TaskID));
}

void TaskManager::TaskState::Start() {
    running = true;
    Runner().StartRoutine(CallWrapper());
}

void TaskManager::TaskState::Stop() {
    if (!singleton) return;
    running = false;
    stopped = true;
    Finished.Clear();
}

engine::Routine TaskManager::TaskState::CallWrapper() { return Wrap(shared_from_this()); }

engine::Routine TaskManager::TaskState::Wrap(std::shared_ptr<TaskState> state) {
    // The wrapped routine first runs on the frame after the start.
    co_yield engine::Wait::Frame();
    engine::Routine& e = state->coroutine;
    while (state->running) {
        // Looked at only between steps: a Delay(0.8f) paused during its wait still waits out the
        // 0.8 seconds, then idles frame by frame until unpaused.
        if (state->paused) {
            co_yield engine::Wait::Frame();
        } else if (e.Valid() && e.Resume()) {
            co_yield e.Current();
        } else {
            state->running = false;
        }
    }
    // A stop and a natural end both leave the loop; this check keeps a handler added after a stop
    // from being raised.
    if (state->stopped) co_return;
    state->Finished.Invoke(false);
}

void TaskManager::List(const std::shared_ptr<TaskState>& state) {
    if (!state || state->listed) return;
    state->listed = tasks.insert(tasks.end(), state);
}

void TaskManager::Unlist(TaskState& state) {
    if (!state.listed) return;
    auto at = *state.listed;
    state.listed.reset();
    // Keep the state alive until its own flags are settled: the list may hold the last owner.
    std::shared_ptr<TaskState> keep = std::move(*at);
    tasks.erase(at);
}

void TaskManager::StopTask(std::string_view taskID) {
    for (auto it = tasks.begin(); it != tasks.end();) {
        std::shared_ptr<TaskState> state = *it;
        if (state->taskID != taskID) {
            ++it;
            continue;
        }
        // Advanced first, since Unlist erases the current list node.
        it = std::next(it);
        state->Stop();
        Unlist(*state);
    }
}

void TaskManager::ResetForTests() {
    std::vector<std::shared_ptr<TaskState>> all(tasks.begin(), tasks.end());
    for (auto& state : all) {
        // Set directly, as Stop would do nothing once the runner is gone.
        state->running = false;
        state->stopped = true;
        state->Finished.Clear();
        // Keeps a later Unlist from erasing through an iterator that the clear below invalidates.
        state->listed.reset();
    }
    tasks.clear();
    singleton = nullptr;
}

void TaskManager::OnDestroy() {
    if (singleton.Get() == this) ResetForTests();
}

} // namespace Frame
