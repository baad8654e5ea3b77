#pragma once
// The level controller: loads the level for the saved level number, walks picked-up students
// into the bus, keeps the distance budget and ends the level at the school. Every other
// component reaches it through GameControl::Instance().
//
// A level scene holds, under its root: "SchoolBus" (with CarControl and a child "hitzone",
// the door point), "NPC" (one group node per waiting student, whose child "Student" carries
// the student's animator), "TimeColock" (animator; "TimeColock/Canvas/Time" is the clock's
// fill image) and "Env/School" (animator).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "frame/FirstInstance.h"
#include "data/GameEnums.h"
#include "game/GameStateField.h"
#include "game/PickStudent.h"

namespace engine {
class Animator;
class Image;
class Node;
} // namespace engine

class CarControl;
class GameConfig;

class GameControl : public engine::Component, public Frame::FirstInstance<GameControl> {
public:
    ENGINE_COMPONENT(GameControl)
    static void RegisterType();

    // The level's game state; every change is reported to GameObservers::StateChanged.
    GameStateField state;
    // The level scene is created under this node (scene setting).
    engine::Ref<engine::Node> LevelParent;
    // Instance(): the first level controller created; none before (Frame::FirstInstance).

    // Animation parameter names in enum value order, filled at start.
    std::vector<std::string> schoolBusStates;
    std::vector<std::string> studentStates;

    engine::Ref<engine::Node> bus;
    engine::Ref<engine::Node> busHitzone;
    // Waiting students' animators.
    std::vector<engine::Ref<engine::Animator>> students;
    // Students on their way into the bus.
    std::vector<PickStudent> pickStudents;
    // Students inside the bus, in boarding order.
    std::vector<PickStudent> jumpStudents;
    engine::Ref<CarControl> carControl;
    engine::Ref<engine::Animator> schoolAni;
    engine::Ref<engine::Animator> clockAni;
    engine::Ref<engine::Image> timeImage;
    // World units driven in this level.
    float Distance = 0;
    // The main camera's pose when the scene started.
    engine::Vec3 CameraPos{0, 0, 0};
    engine::Vec3 CameraRot{0, 0, 0};

    // The read/write view of `state`.
    GameState gameState() const { return state; }
    void gameState(GameState value) { state = value; }

    // Tears down the current level and builds the one for the saved level number.
    void LoadLevel();
    // Starts the boarding of a waiting student; ignores one already taken.
    void PickUpStudent(engine::Animator* animator);
    // One driving step's distance against the level's budget.
    void CutDownTime(float dis);
    // The distance budget of the level being played; infinite when the configuration has none.
    float LevelBudget();
    // The bus reached the school: true for a win, false when a student was left waiting.
    bool Success();
    // Every waiting student turns angry.
    void LevelFial();
    // Schedules one student's jump along `pos` into the school, `delaytime` seconds from now.
    void JumpCar(float delaytime, engine::Animator* animator, engine::Node* obj, std::vector<engine::Vec3> pos, bool last);

    // The resource path of a saved level number: levels of 3 or more play level 2's scene.
    static std::string LevelPath(int level);
    // The root of the running level; none before a load and after one that failed.
    engine::Node* Level() const { return level.Get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Finds what the loader needs in a new level; false after one error line naming the
    // resource and the missing node.
    bool Bind(engine::Node& root, const std::string& path);
    // The level did not load: a "LevelLoadError" message (the reason in m_string) for the
    // start screen, and the run's load failure for the host (a headless run ends with 1).
    void LevelLoadFailed(const std::string& reason);
    void BoardingWalk(float dt);
    void JumpOff();
    // Level - 1 clamped into an array of `count` entries (one log line per load when it had
    // to be clamped); none for an empty array.
    std::optional<std::size_t> ConfigIndex(std::size_t count);
    GameConfig* Config() const;

    engine::Ref<engine::Node> level;
    bool indexReported = false;
};
