#include "frame/Task.h"

namespace Frame {

Task::Task(engine::Routine c, std::string TaskID, bool autoStart) : shared(std::make_shared<Shared>()) {
    shared->state = TaskManager::CreateTask(std::move(c), std::move(TaskID));
    // The state's handler holds the task: it lives while its routine runs, handle or not.
    // The cycle ends when the state drops its handlers (end of the task or a stop).
    std::shared_ptr<Shared> self = shared;
    shared->state->Finished += [self](bool manual) { Task(self).TaskFinished(manual); };
    if (autoStart) shared->state->Start();
    TaskManager::List(shared->state);
}

void Task::Stop(bool force) {
    shared->state->Stop();
    if (force) shared->finished.Clear();
}

void Task::TaskFinished(bool manual) {
    // Held here: clearing the state's handlers below drops the handler that owns `shared`.
    std::shared_ptr<Shared> keep = shared;
    shared->finished.Invoke(manual);
    // Also done for a task nobody listens to, so it never lingers in the list.
    shared->state->Stop();
    shared->finished.Clear();
    TaskManager::Unlist(*shared->state);
}

} // namespace Frame
