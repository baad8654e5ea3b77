#pragma once
// The framework's class-wide state (singletons, the task list, the pool, shared builders)
// lives for the process, as the game expects. Tests start each case from a clean slate:
// every holder has its own ResetForTests(), and ResetAllForTests() calls each one that has
// been used so far.

namespace Frame {

class StaticState {
public:
    using Reset = void (*)();
    // Adds a reset (once per function; later calls with the same one are ignored).
    static void Register(Reset reset);
    static void ResetAllForTests();
};

} // namespace Frame
