/*
 * Runs a level from loading to its end. LoadLevel clears the previous level, creates the new scene
 * and lets Bind fill the references that the other methods rely on. During play PickUpStudent
 * moves a student from students to pickStudents, BoardingWalk hands it on to jumpStudents at the
 * door, and CutDownTime charges the driven distance against the budget. Success ends the run;
 * after the camera move JumpOff raises the saved level and JumpCar sends the riders out, the last
 * of them posting the completion message. Delayed steps hold Refs and look their objects up again
 * when they run.
 */
#include "game/GameControl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "data/GameData.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "frame/Message.h"
#include "frame/MessageCenter.h"
#include "frame/ObjectPool.h"
#include "frame/SoundManager.h"
#include "frame/StaticState.h"
#include "frame/Task.h"
#include "frame/TaskManager.h"
#include "frame/Utils.h"
#include "game/AfterDelay.h"
#include "game/CarControl.h"
#include "game/Constant.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "game/GameSystem.h"
#include "game/StudentControl.h"
#include "frame/BezierUtils.h"

using engine::Vec3;

using Game::GameSystem;

namespace {

// LoadLevel stops tweens and tasks by this id, so a tween of the running level that lacks it would
// carry on into the next one.
const std::string& GameId() { return Constant::tweenID.TweenID_Game; }

engine::Node* MainCameraNode() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? &camera->GetNode() : nullptr;
}

// Takes clip and volume from the sound manager's entry for the name. Without a manager the game
// simply goes on in silence.
void PlayOverlapping(const std::string& name) {
    Frame::SoundManager* sound = Frame::SoundManager::Instance();
    if (!sound) return;
    const Frame::SoundArg arg = sound->GetSoundName(name);
    sound->PlayMulty(arg.audioClip, arg.volume, 1, false);
}

// Read afresh on each call. Once JumpOff has raised the number, path and configuration lookups
// refer to the next level although the old scene is still standing.
int SavedLevel() { return Frame::GameData::Instance().JsonData().PlayerData.level; }

} // namespace

void GameControl::RegisterType() {
    engine::ComponentRegistry::Register<GameControl>("GameControl").Field("LevelParent", &GameControl::LevelParent);
}

// Level 1 gives "Prefabs/Levels/Level_01", level 7 gives "Prefabs/Levels/Level_02". Numbers below
// 1 are not corrected here.
std::string GameControl::LevelPath(int level) { return Constant::Prefab_Level + std::to_string(level < 3 ? level : 2); }

GameConfig* GameControl::Config() const {
    GameManager* boot = GameManager::Instance();
    return boot ? boot->config.Get() : nullptr;
}

void GameControl::Awake() {
    if (!Claim(this)) return;
}

void GameControl::Start() {
    // The pose must be stored before the first LoadLevel below, which puts the camera back to it
    // on every load.
    if (engine::Node* camera = MainCameraNode()) {
        CameraPos = camera->Position();
        CameraRot = camera->EulerAngles();
    } else {
        engine::Log::Error("GameControl: no main camera in the scene");
    }
    for (BusAni a : {BusAni::Idle, BusAni::run, BusAni::aboard}) schoolBusStates.emplace_back(ToString(a));
    for (StudentAni a : {StudentAni::Anger, StudentAni::Shangche, StudentAni::Idle, StudentAni::Hello, StudentAni::Shake}) {
        studentStates.emplace_back(ToString(a));
    }
    LoadLevel();
}

void GameControl::Update() { BoardingWalk(engine::Time::DeltaTime()); }

// ---- loading -------------------------------------------------------------------------------

void GameControl::LoadLevel() {
    // Leaving Run first makes CutDownTime return at once, so no distance is charged while the
    // level is being exchanged.
    state = GameState::None;
    if (engine::Node* camera = MainCameraNode()) {
        camera->SetPosition(CameraPos);
        camera->SetEulerAngles(CameraRot);
    }
    // The camera move and the jumps of the previous run carry this id. Left running, they would
    // pull the camera away from the start pose just restored.
    engine::Tweens::Kill(GameId(), false);
    Frame::TaskManager::StopTask(GameId());
    // Lets ConfigIndex write its one log line again for the new level.
    indexReported = false;
    level = nullptr;
    engine::Node* parent = LevelParent.Get();
    if (!parent) {
        engine::Log::Error("GameControl: LevelParent is not set; no level loaded");
        LevelLoadFailed("GameControl: LevelParent is not set; no level loaded");
        return;
    }
    GameSystem::DestoryChildren(parent);
    // Nothing of the old level stays reachable, even when the new one does not load.
    students.clear();
    pickStudents.clear();
    jumpStudents.clear();
    bus = busHitzone = nullptr;
    carControl = nullptr;
    schoolAni = clockAni = nullptr;
    timeImage = nullptr;
    Distance = 0;

    const std::string path = LevelPath(SavedLevel());
    if (GameObservers::LevelLoading) GameObservers::LevelLoading(path);
    // The first error logged while the level loads is the line that says what is wrong.
    std::string firstError;
    // The sink writes into the local firstError by reference, so it has to be removed before this
    // function returns; that is why RemoveSink comes before the failure branch. Errors logged by
    // Bind are caught too, as it runs while the sink is in place.
    const int sink = engine::Log::AddSink(
        [&firstError](engine::LogLevel logLevel, std::string_view text) {
            if (logLevel == engine::LogLevel::Error && firstError.empty()) firstError = text;
        },
        true);
    engine::Node* root = Frame::ObjectPool::Instance().Create(path, parent);
    bool bound = false;
    if (root) {
        // World position but local rotation: the level sits at the world origin wherever
        // LevelParent stands, yet turns with it.
        root->SetPosition({0, 0, 0});
        root->SetLocalEulerAngles({0, 0, 0});
        bound = Bind(*root, path);
    }
    engine::Log::RemoveSink(sink);
    if (!bound) {
        // A level the loader cannot play is not started; the old one is already gone, and
        // the player stays on the start screen with the reason.
        if (root) GetWorld().Destroy(*root);
        LevelLoadFailed(firstError.empty() ? "the level \"" + path + "\" did not load" : firstError);
        return;
    }
    level = root;
    pickStudents.clear();
    // Bind returned true, so carControl and timeImage are set and are used without a null check.
    carControl->ReStart();
    timeImage->SetFillAmount(0);
    Distance = 0;
    engine::Ref<engine::Animator> clock = clockAni;
    // The clock appears 0.3 seconds later. Only a Ref is captured, so a clock that is gone by then
    // is skipped.
    AfterDelay(0.3f, [clock] {
        if (engine::Animator* a = clock.Get()) a->GetNode().SetActive(true);
    });
    if (Frame::SoundManager* sound = Frame::SoundManager::Instance()) sound->PlayOnce(Constant::sound.Sound_Apear, 1, false, nullptr, false);
    // Sent after binding, so receivers find the students, the bus and the clock of the new level
    // in place.
    GameSystem::SendMessage(Constant::Message_LevelLoaded);
    jumpStudents.clear();
}

void GameControl::LevelLoadFailed(const std::string& reason) {
    auto message = std::make_shared<Frame::s_message>();
    message->m_type = Constant::Message_LevelLoadError;
    message->m_string = {reason};
    // The report to the host below does not depend on this message: it is made even when there is
    // no message center.
    if (Frame::MessageCenter* center = Frame::MessageCenter::Instance()) center->add_message(std::move(message));
    engine::Application::ReportLoadFailure(reason);
}

bool GameControl::Bind(engine::Node& root, const std::string& path) {
    // Logs and returns false in one go, so each check can return its result directly. The text
    // becomes the failure reason that LoadLevel passes on, unless an earlier error was logged
    // during the same load.
    auto missing = [&path](const std::string& node) {
        engine::Log::Error("关卡缺少节点: " + path + " has no \"" + node + "\"");
        return false;
    };
    engine::Node* busNode = root.Find("SchoolBus");
    if (!busNode) return missing("SchoolBus");
    engine::Node* door = busNode->Find("hitzone");
    if (!door) return missing("SchoolBus/hitzone");
    auto* car = busNode->GetComponent<CarControl>();
    if (!car) return missing("SchoolBus (CarControl)");
    engine::Node* npc = root.Find("NPC");
    if (!npc) return missing("NPC");
    engine::Node* clockNode = root.Find("TimeColock");
    // A missing node and a node without the needed component are treated alike and reported under
    // the same name.
    auto* clock = clockNode ? clockNode->GetComponent<engine::Animator>() : nullptr;
    if (!clock) return missing("TimeColock");
    engine::Node* timeNode = root.Find("TimeColock/Canvas/Time");
    auto* fill = timeNode ? timeNode->GetComponent<engine::Image>() : nullptr;
    if (!fill) return missing("TimeColock/Canvas/Time");
    engine::Node* schoolNode = root.Find("Env/School");
    auto* school = schoolNode ? schoolNode->GetComponent<engine::Animator>() : nullptr;
    if (!school) return missing("Env/School");

    // The members are assigned only after the required nodes and components have been found. A
    // failed Bind therefore leaves them as empty as LoadLevel made them, and no half-bound level
    // remains.
    bus = busNode;
    busHitzone = door;
    students.clear();
    for (engine::Node* group : npc->Children()) {
        engine::Node* model = group->Find("Student");
        engine::Animator* a = model ? model->GetComponent<engine::Animator>() : nullptr;
        // Counted as a student only with a model to animate; the validator names such groups.
        if (!a) {
            engine::Log::Error("关卡缺少节点: " + path + " has no \"NPC/" + group->Name() + "/Student\" with an animator");
            continue;
        }
        students.emplace_back(a);
    }
    carControl = car;
    timeImage = fill;
    clockAni = clock;
    schoolAni = school;
    return true;
}

// ---- boarding ------------------------------------------------------------------------------

void GameControl::PickUpStudent(engine::Animator* animator) {
    if (!animator) return;
    // Being in students is what makes a pick-up valid. The entry is erased below, so a second call
    // for the same student ends here without sound or message.
    auto waiting = std::find_if(students.begin(), students.end(), [animator](const auto& s) { return s.Get() == animator; });
    if (waiting == students.end()) return;
    PlayOverlapping(Constant::sound.Sound_PickUp);
    GameSystem::SendMessage(Constant::Message_RefrshPeople);
    students.erase(waiting);
    engine::Node& model = animator->GetNode();
    if (auto* idle = model.GetComponent<StudentControl>()) idle->stopAni = true;
    GameSystem::ChangeAnima(animator, ToString(StudentAni::Shangche), studentStates, true, false);
    // The group is the node that travels to the bus, while the model below it is only turned. The
    // loop keeps one group from being recorded twice.
    engine::Node* group = model.Parent();
    for (const PickStudent& p : pickStudents) {
        if (p.student.Get() == group) return;
    }
    PickStudent record;
    record.student = group;
    // Length of the rising phase in seconds. BoardingWalk counts it down and switches to the dash
    // for the door once it is below zero.
    record.uptime = 0.5f;
    record.animator = animator;
    pickStudents.push_back(record);
}

// Moves students in two phases: first up to a point above the middle of the way, then straight to
// the door. The door's position is read again on each call, so the movement follows a driving bus.
// The game state is not consulted, so boarding goes on after the level has ended.
void GameControl::BoardingWalk(float dt) {
    engine::Node* door = busHitzone.Get();
    if (!door) return;
    const float moveSpeed = Config() ? Config()->MoveSpeed : 10.0f;
    std::size_t i = 0;
    while (i < pickStudents.size()) {
        PickStudent& p = pickStudents[i];
        engine::Node* group = p.student.Get();
        if (!group || !group->ActiveInHierarchy()) {
            ++i;
            continue;
        }
        const Vec3 doorAt = door->Position();
        Vec3 at = group->Position();
        // Half a unit is close enough to count as boarded; the proportional steps below shrink
        // with the gap.
        if (glm::distance(at, doorAt) <= 0.5f) {
            // Copied first, because p refers to the element that the erase removes.
            PickStudent boarded = p;
            jumpStudents.push_back(boarded);
            group->SetActive(false);
            pickStudents.erase(pickStudents.begin() + static_cast<std::ptrdiff_t>(i));
            ++i;
            continue;
        }
        engine::Animator* animator = p.animator.Get();
        engine::Node* model = animator ? &animator->GetNode() : nullptr;
        if (p.uptime >= 0) {
            if (model) {
                model->LookAt(doorAt);
                // LookAt also tilts the model when the door is higher or lower. Keeping only the y
                // angle leaves the student upright.
                model->SetLocalEulerAngles({0, model->LocalEulerAngles().y, 0});
            }
            p.uptime -= dt;
            const Vec3 mid = (at + doorAt) * 0.5f;
            // Halfway in x and z, but at a fixed height of 0.6 + 1.6 = 2.2. With the group at (0,
            // 0, 0) and the door at (4, 1, 0) the target is (2, 2.2, 0).
            const Vec3 target = Vec3(mid.x, 0.6f, mid.z) + Vec3(0, 1.6f, 0);
            // Covers a share of the remaining gap: 0.2 of it for a dt of 0.02 and a speed of 10.
            // The clamp stops a long frame from overshooting, as a dt of 0.2 would otherwise give
            // a factor of 2.
            group->SetPosition(glm::mix(at, target, std::clamp(dt * moveSpeed, 0.0f, 1.0f)));
        } else {
            // JumpOff switches the animator on again before the student leaves the bus.
            if (animator) animator->SetEnabled(false);
            if (model && bus) model->SetEulerAngles(bus->EulerAngles());
            // The factor is fixed at 20 per second and ignores MoveSpeed. A frame of 0.05 seconds
            // or longer lands exactly on the door.
            group->SetPosition(glm::mix(at, doorAt, std::clamp(dt * 20.0f, 0.0f, 1.0f)));
        }
        i += 2;
    }
}

// ---- the level's end -----------------------------------------------------------------------

std::optional<std::size_t> GameControl::ConfigIndex(std::size_t count) {
    const int levelNumber = SavedLevel();
    if (count == 0) {
        // The flag is shared by the budget, warning and camera arrays: the first problem reported
        // silences the others until the next load.
        if (!indexReported) engine::Log::Error("GameConfig: no entry for level " + std::to_string(levelNumber));
        indexReported = true;
        return std::nullopt;
    }
    // With 2 entries, level 4 wants index 3 and gets 1, and the warning names level 2. Level 0
    // wants -1 and gets the first entry.
    const long wanted = static_cast<long>(levelNumber) - 1;
    const long last = static_cast<long>(count) - 1;
    const long index = std::clamp(wanted, 0L, last);
    if (index != wanted && !indexReported) {
        engine::Log::Warning("GameConfig: level " + std::to_string(levelNumber) + " has no entry; using level " +
                             std::to_string(index + 1) + "'s");
        indexReported = true;
    }
    return static_cast<std::size_t>(index);
}

float GameControl::LevelBudget() {
    GameConfig* config = Config();
    // A missing configuration is passed as an empty array, so an index in `at` also proves that
    // config is not null.
    const auto at = ConfigIndex(config ? config->LevelDis.size() : 0);
    return at ? config->LevelDis[*at] : std::numeric_limits<float>::infinity();
}

void GameControl::CutDownTime(float dis) {
    if (state != GameState::Run) return;
    GameConfig* config = Config();
    const auto budgetAt = ConfigIndex(config ? config->LevelDis.size() : 0);
    // Without a budget the level never times out; the distance still counts.
    const float budget = budgetAt ? config->LevelDis[*budgetAt] : std::numeric_limits<float>::infinity();
    // Tested before adding, so the level ends on the call after the budget is used up. With a
    // budget of 100, a Distance of 98 and a step of 5, this call stores 100 and fills the clock;
    // the next one times out.
    if (Distance >= budget) {
        if (CarControl* car = carControl.Get()) car->StopSound();
        state = GameState::End;
        GameSystem::SendMessage(Constant::Message_TimeOut);
    } else {
        Distance = std::min(Distance + dis, budget);
        if (engine::Image* fill = timeImage.Get()) fill->SetFillAmount(std::isinf(budget) ? 0.0f : Distance / budget);
    }
    const auto warnAt = ConfigIndex(config ? config->LevelRemainDis.size() : 0);
    // With a budget of 100 and a warning value of 30, nothing happens until Distance reaches 70.
    // An infinite budget never gets past this line with a finite value.
    if (!warnAt || config->LevelRemainDis[*warnAt] < budget - Distance) return;
    engine::Animator* clock = clockAni.Get();
    if (!clock) return;
    // Runs on each driving step inside the warning range, so the clip is started only when it is
    // not already the current one.
    const auto playing = clock->GetCurrentClips(0);
    if (playing.empty() || !playing.front().Clip || playing.front().Clip->ClipName != "TimeColock") clock->Play("TimeColock");
}

bool GameControl::Success() {
    // Set before the outcome is known, so neither a win nor a loss is charged further distance.
    state = GameState::End;
    // Only students never picked up count as left behind. One still on the way to the bus has
    // already gone from this list.
    if (!students.empty()) {
        LevelFial();
        GameSystem::SendMessage(Constant::Message_LoseStudent);
        return false;
    }
    if (engine::Animator* clock = clockAni.Get()) clock->GetNode().SetActive(false);
    PlayOverlapping(Constant::sound.Sound_Success);
    if (engine::Animator* school = schoolAni.Get()) school->Play("School_off");

    engine::Node* camera = MainCameraNode();
    GameConfig* config = Config();
    const auto poseAt = ConfigIndex(config ? config->cameraArgs.size() : 0);
    engine::Ref<GameControl> self = this;
    auto jumpOff = [self] {
        if (GameControl* control = self.Get()) control->JumpOff();
    };
    if (camera && poseAt) {
        const GameConfig::CameraArg& pose = config->cameraArgs[*poseAt];
        // Both tweens last 0.8 seconds, but only the rotation carries the callback, so JumpOff
        // runs once.
        engine::Tween::Move(camera, pose.Pos, 0.8f).SetEase(engine::Ease::Linear).SetId(GameId());
        engine::Tween::Rotate(camera, pose.Rot, 0.8f, engine::RotateMode::Shortest)
            .SetEase(engine::Ease::Linear)
            .SetId(GameId())
            .OnComplete(jumpOff);
    } else {
        // No camera or no end pose: the camera stays, the sequence keeps its timing.
        AfterDelay(0.8f, jumpOff);
    }
    // The win is returned at once; the saved level and the jumps follow when the 0.8 seconds are
    // over.
    return true;
}

void GameControl::LevelFial() {
    for (const auto& waiting : students) {
        GameSystem::ChangeAnima(waiting.Get(), ToString(StudentAni::Anger), studentStates, true, false);
    }
}

void GameControl::JumpOff() {
    Player& player = Frame::GameData::Instance().JsonData().PlayerData;
    // Level 1 becomes 2, and 2 stays 2. This happens ahead of the node checks, so the progress
    // counts even if the jumps cannot be shown.
    player.level = std::min(2, player.level + 1);

    engine::Node* busNode = bus.Get();
    engine::Animator* school = schoolAni.Get();
    if (!busNode || !school) return;
    // The curve starts at the bus, ends 5 units ahead of it at the school's height and bends
    // around a point halfway, 10 above the end. For a bus at (0, 1, 0) facing (0, 0, 1) and a
    // school at height 0, e is (0, 0, 5) and c is (0, 10, 2.5).
    const Vec3 b = busNode->Position();
    const Vec3 s = school->GetNode().Position();
    const Vec3 e = Vec3(b.x, s.y, b.z) + 5.0f * busNode->Forward();
    const Vec3 c((b.x + e.x) * 0.5f, e.y + 10, (b.z + e.z) * 0.5f);
    const std::vector<Vec3> path = BezierUtils::GetBeizerList(b, c, e, 10);

    const std::size_t n = jumpStudents.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PickStudent& p = jumpStudents[i];
        engine::Node* group = p.student.Get();
        engine::Animator* animator = p.animator.Get();
        if (!group) continue;
        if (engine::Node* jt = group->Find("jt")) jt->SetActive(false);
        // Group and model were turned separately while boarding. Giving the group the bus's
        // rotation and zeroing the model's makes the student face along the bus.
        group->SetLocalEulerAngles(busNode->LocalEulerAngles());
        if (animator) animator->SetEnabled(true);
        group->SetPosition(b);
        if (animator) animator->GetNode().SetLocalEulerAngles({0, 0, 0});
        // Shown only after being placed at the bus, so the student does not flash up where
        // boarding ended.
        group->SetActive(true);
        // Starts are 0.3 seconds apart and each jump takes 0.5. With three riders the third starts
        // at 0.6 and lands at 1.1, after the others, which is why the last index carries the final
        // message.
        JumpCar(static_cast<float>(i) * 0.3f, animator, group, path, i + 1 == n);
    }
}

void GameControl::JumpCar(float delaytime, engine::Animator* animator, engine::Node* obj, std::vector<Vec3> pos, bool last) {
    engine::Ref<GameControl> self = this;
    engine::Ref<engine::Animator> student = animator;
    engine::Ref<engine::Node> jumper = obj;
    // The curve is moved into the callback, since the jump may start long after JumpOff has
    // returned.
    AfterDelay(delaytime, [self, student, jumper, pos = std::move(pos), last] {
        GameControl* control = self.Get();
        if (!control) return;
        if (engine::Animator* school = control->schoolAni.Get()) school->Play("School_ch", 0, 0);
        if (engine::Animator* a = student.Get()) a->Play("jump" + std::to_string(engine::Random::Range(1, 4)), 1, 0);
        engine::Node* node = jumper.Get();
        if (!node) return;
        engine::Tween::Path(node, pos, 0.5f, 10).SetEase(engine::Ease::Linear).SetId(GameId()).OnComplete([self, student, jumper, last] {
            GameControl* control = self.Get();
            if (!control) return;
            GameSystem::ChangeAnima(student.Get(), ToString(StudentAni::Idle), control->studentStates, true, false);
            AfterDelay(0.2f, [jumper] {
                if (engine::Node* n = jumper.Get()) n->SetActive(false);
            });
            // Posted on landing, while the student stays visible for the 0.2 seconds set above.
            // The hiding callback captures only a Ref, so it copes with a node that has gone by
            // then.
            if (last) GameSystem::SendMessage(Constant::Message_LevelComplete);
        });
    });
}
