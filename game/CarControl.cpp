/*
 * Moves the level through its states together with GameControl: the model's "ComeEnd" event makes
 * it Game, the first swipe Run, and the school trigger Arrive. A swipe goes through OnSwipeHandler
 * to Apply, which turns the bus and sets a direction bit; each Update in Run then refreshes the
 * permission flags, and CarMove acts on bit and flags. HitRoad, set by road triggers and ReStart,
 * ties these together: it opens axes for the probes and gives the line a turn snaps to.
 */
#include "game/CarControl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/DirectionId.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "frame/SoundManager.h"
#include "frame/Task.h"
#include "frame/Utils.h"
#include "game/AfterDelay.h"
#include "game/AniEventManager.h"
#include "game/Constant.h"
#include "game/GameControl.h"
#include "game/GameSystem.h"

using engine::Vec3;

using Game::GameSystem;

namespace {

// Removal matches on owner and operation, so AddListener and RemoveListener must get this same
// text.
constexpr const char* ListenerName = "AniEvent_AniEventHandle";

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Without a GameControl the state reads as None, which keeps Update from probing or driving.
GameState CurrentState() {
    GameControl* control = GameControl::Instance();
    return control ? control->gameState() : GameState::None;
}

void SetNodeActive(const engine::Ref<engine::Node>& node, bool active) {
    if (engine::Node* n = node.Get()) n->SetActive(active);
}

} // namespace

// The bus's own probes.
enum class Own { Right, Left, Front, Back };

struct CarControl::Turn {
    bool CarControl::*Flag;
    bool SnapX; // take the marker's x (driving along z); else its z
    float Yaw;
    int Bit;
    int Heading; // row of ProbeTable
};

namespace {
// Per heading (up, down, left, right): the own probes that become world right, left,
// forward and back, so the front probe always looks along the heading.
constexpr Own ProbeTable[4][4] = {
    {Own::Right, Own::Left, Own::Front, Own::Back},
    {Own::Left, Own::Right, Own::Back, Own::Front},
    {Own::Back, Own::Front, Own::Right, Own::Left},
    {Own::Front, Own::Back, Own::Left, Own::Right},
};
} // namespace

void CarControl::RegisterType() {
    // The strings are the names content uses to set fields and bind the two swipe handlers.
    // HitRoad is not among them: ReStart takes it from StartPos.
    engine::ComponentRegistry::Register<CarControl>("CarControl")
        .Field("rightoffset", &CarControl::rightoffset)
        .Field("rightdis", &CarControl::rightdis)
        .Field("leftoffset", &CarControl::leftoffset)
        .Field("leftdis", &CarControl::leftdis)
        .Field("frontoffset", &CarControl::frontoffset)
        .Field("frontdis", &CarControl::frontdis)
        .Field("backoffset", &CarControl::backoffset)
        .Field("backdis", &CarControl::backdis)
        .Field("up", &CarControl::up)
        .Field("down", &CarControl::down)
        .Field("left", &CarControl::left)
        .Field("right", &CarControl::right)
        .Field("StartPos", &CarControl::StartPos)
        .Field("carSpeed", &CarControl::carSpeed)
        .Field("CarApearEffect", &CarControl::CarApearEffect)
        .Field("ArriveEffect", &CarControl::ArriveEffect)
        .Field("PickupEffect", &CarControl::PickupEffect)
        .Field("BumpEffect", &CarControl::BumpEffect)
        .Field("aniEvent", &CarControl::aniEvent)
        .Method("OnSwipeHandler", &CarControl::OnSwipeHandler)
        .Method("CancleSwipe", &CarControl::CancleSwipe);
}

void CarControl::Awake() {
    AniEventManager* relay = aniEvent.Get();
    // With no relay the bus has no animator and never hears "ComeEnd", so it cannot open the level
    // for swipes.
    if (!relay) return;
    animator = relay->GetNode().GetComponent<engine::Animator>();
    // The callback holds a bare `this`, so OnDestroy has to take it out before the bus is gone.
    relay->AddListener(this, ListenerName, [this](const std::string& arg) { AniEvent_AniEventHandle(arg); });
}

void CarControl::OnDestroy() {
    if (AniEventManager* relay = aniEvent.Get()) relay->RemoveListener(this, ListenerName);
}

void CarControl::Update() {
    // Runs in every state, so a shake begun just before the run ends still dies out and leaves the
    // model at rest.
    StepBump();
    if (CurrentState() != GameState::Run) return;
    // Must come before CarMove, which would otherwise drive on the last frame's flags.
    ProbeRoad();
    CarMove();
}

// ---- steering ------------------------------------------------------------------------------

void CarControl::OnSwipeHandler(const std::string& id) {
    // Every swipe stops the bus first. A refused one therefore leaves it standing, and Apply,
    // which only adds a bit, ends with a single bit set.
    direction = 0;
    GameControl* control = GameControl::Instance();
    if (!control) return;
    // The swipe that starts the run also steers: the state is read again below and is now Run. An
    // empty id starts the run without turning.
    if (control->gameState() == GameState::Game) {
        control->gameState(GameState::Run);
        GameSystem::SendMessage(Constant::Message_Run);
    }
    if (control->gameState() != GameState::Run || id.empty()) return;
    if (id == engine::DirectionId::ID_UP) {
        MoveUp();
    } else if (id == engine::DirectionId::ID_DOWN) {
        MoveDown();
    } else if (id == engine::DirectionId::ID_LEFT) {
        MoveLeft();
    } else if (id == engine::DirectionId::ID_RIGHT) {
        MoveRight();
    }
}

void CarControl::CancleSwipe() { direction = 0; }

// Yaw 0 faces +z, 90 +x, 180 -z and 270 -x. Driving along z snaps x to the marker, and driving
// along x snaps z.
void CarControl::MoveUp() { Apply({&CarControl::up, true, 0, DirForward, 0}); }
void CarControl::MoveDown() { Apply({&CarControl::down, true, 180, DirBack, 1}); }
void CarControl::MoveLeft() { Apply({&CarControl::left, false, 270, DirLeft, 2}); }
void CarControl::MoveRight() { Apply({&CarControl::right, false, 90, DirRight, 3}); }

void CarControl::Apply(const Turn& turn) {
    if (!(this->*turn.Flag)) {
        Bump();
        return;
    }
    // Counts the road as open, so CarMove gives a bump if it finds the new heading closed on its
    // next step.
    wasOpen = true;
    engine::Node& node = GetNode();
    if (engine::Node* marker = HitRoad.Get()) {
        Vec3 p = node.Position();
        const Vec3 m = marker->Position();
        // Only the coordinate across the road changes: a bus at (3.2, 0, 5) with its marker at (3,
        // 0, 4) goes to (3, 0, 5) when it turns up.
        if (turn.SnapX) {
            p.x = m.x;
        } else {
            p.z = m.z;
        }
        node.SetPosition(p);
    }
    node.SetLocalEulerAngles({0, turn.Yaw, 0});
    AssignWorldProbes(turn.Heading);
    direction |= turn.Bit;
}

// `heading` must be 0 to 3; it indexes the table unchecked. For 3 (right) the row is Front, Back,
// Left, Right: the world right ray gets frontoffset and frontdis, and the world forward ray gets
// the left pair. Offsets are passed on unrotated.
void CarControl::AssignWorldProbes(int heading) {
    auto offset = [this](Own o) {
        switch (o) {
        case Own::Right: return rightoffset;
        case Own::Left: return leftoffset;
        case Own::Front: return frontoffset;
        case Own::Back: return backoffset;
        }
        return rightoffset;
    };
    auto length = [this](Own o) {
        switch (o) {
        case Own::Right: return rightdis;
        case Own::Left: return leftdis;
        case Own::Front: return frontdis;
        case Own::Back: return backdis;
        }
        return rightdis;
    };
    const Own* row = ProbeTable[heading];
    _rightoffset = offset(row[0]);
    _rightdis = length(row[0]);
    _leftoffset = offset(row[1]);
    _leftdis = length(row[1]);
    _frontoffset = offset(row[2]);
    _frontdis = length(row[2]);
    _backoffset = offset(row[3]);
    _backdis = length(row[3]);
}

void CarControl::ProbeRoad() {
    const int layer = engine::Layers::NameToLayer(Constant::layer.Layer_Obstract);
    // Layer 8 gives mask 256. An unknown layer gives 0, which selects no layer, so the marker
    // alone decides.
    const int mask = layer >= 0 ? 1 << layer : 0;
    const Vec3 at = GetNode().Position();
    // No marker means an empty name, which closes both axes and so all four flags.
    const std::string marker = HitRoad ? HitRoad->Name() : std::string();
    // A letter anywhere in the name counts, so "road_x1" opens z and a name with both letters
    // opens both axes. "cross" has neither letter and needs its own test.
    const bool alongX = Contains(marker, "z") || Contains(marker, "cross");
    const bool alongZ = Contains(marker, "x") || Contains(marker, "cross");
    using engine::Physics;
    using engine::QueryTriggerInteraction;
    // A side is open when its ray hits nothing and the marker allows the axis. On a marker "x"
    // with no obstacle near, up and down are true, left and right false.
    right = !Physics::Raycast(at + _rightoffset, {1, 0, 0}, _rightdis, mask, QueryTriggerInteraction::Collide) && alongX;
    up = !Physics::Raycast(at + _frontoffset, {0, 0, 1}, _frontdis, mask, QueryTriggerInteraction::Collide) && alongZ;
    left = !Physics::Raycast(at + _leftoffset, {-1, 0, 0}, _leftdis, mask, QueryTriggerInteraction::UseGlobal) && alongX;
    down = !Physics::Raycast(at + _backoffset, {0, 0, -1}, _backdis, mask, QueryTriggerInteraction::UseGlobal) && alongZ;
}

// ---- motion --------------------------------------------------------------------------------

void CarControl::ReStart() {
    AssignWorldProbes(0);
    wasOpen = true;
    bumpLeft = 0; // the new level's arrival clip owns the model's place
    carSound = false;
    aboard = false;
    // Until the bus enters a road piece, the start marker decides which axes are open.
    HitRoad = StartPos;
    SetNodeActive(CarApearEffect, true);
    // The lambda gets its own copy of the reference, so it does not depend on the bus still being
    // there after four seconds.
    engine::Ref<engine::Node> effect = CarApearEffect;
    AfterDelay(4, [effect] { SetNodeActive(effect, false); });
    // Place the bus before calling ReStart: otherwise the first driving frame would pass the jump
    // from the old position to CutDownTime as distance driven.
    lastPos = GetNode().Position();
}

void CarControl::AniEvent_AniEventHandle(const std::string& arg) {
    if (arg == "ComeEnd") {
        GameControl* control = GameControl::Instance();
        if (!control) return;
        control->gameState(GameState::Game);
        GameSystem::ChangeAnima(animator.Get(), ToString(BusAni::Idle), control->schoolBusStates, false, false);
        GameSystem::SendMessage(Constant::Message_StartGame);
    } else if (arg == "AboardEnd") {
        // Lets CarMove choose between run and Idle again; until this event or a ReStart the
        // boarding animation is left alone.
        aboard = false;
    }
}

void CarControl::CarMove() {
    GameControl* control = GameControl::Instance();
    engine::Node& node = GetNode();
    bool running = false;
    if (direction != 0) {
        // The loop is started once per drive, not every frame; StopSound clears the flag for the
        // next one.
        if (!carSound) {
            carSound = true;
            if (Frame::SoundManager* sound = Frame::SoundManager::Instance()) {
                sound->PlayOnce(Constant::sound.Sound_Drive, 1, true, nullptr, false);
            }
        }
        const Vec3 now = node.Position();
        // Measures from the last driving frame, so this frame's step is charged on the next one,
        // or after a stop when driving resumes. A snap made by Apply counts too.
        if (control) control->CutDownTime(glm::distance(lastPos, now));
        lastPos = now;
        Vec3 step{0, 0, 0};
        bool open = true;
        if ((direction & DirRight) && right) {
            step = {1, 0, 0};
        } else if ((direction & DirForward) && up) {
            step = {0, 0, 1};
        } else if ((direction & DirLeft) && left) {
            step = {-1, 0, 0};
        } else if ((direction & DirBack) && down) {
            step = {0, 0, -1};
        } else {
            open = false;
        }
        // World space is needed because the node is already turned by its yaw; a local step would
        // be turned a second time. At speed 2 and 1/60 s the step is about 0.033.
        if (open) node.Translate(step * engine::Time::DeltaTime() * carSpeed, engine::Space::World);
        // Only the change from open to closed bumps; a bus held against a closed road does not
        // shake again each frame.
        if (!open && wasOpen) Bump();
        wasOpen = open;
        // Stays true at a closed road as well: the bit is still set, so the run animation and the
        // drive sound go on until the direction is cleared.
        running = true;
    } else {
        StopSound();
    }
    if (!aboard && control) {
        const char* name = running ? ToString(BusAni::run) : ToString(BusAni::Idle);
        GameSystem::ChangeAnima(animator.Get(), name, control->schoolBusStates, false, false);
    }
}

// ---- feedback ------------------------------------------------------------------------------

namespace {
constexpr float BumpTime = 0.35f;

// Shows an effect node afresh at a place: its emitters start again from their first burst.
void Restart(const engine::Ref<engine::Node>& effect, const Vec3& at) {
    engine::Node* node = effect.Get();
    if (!node) return;
    // Switching off first matters when the effect is still active from its last use: setting it
    // active again would change nothing.
    node->SetActive(false);
    node->SetPosition(at);
    node->SetActive(true);
}
} // namespace

void CarControl::Bump() {
    if (bumpLeft > BumpTime * 0.5f) return; // one cue for a burst of refused swipes
    // Starts the shake over. With 0.35 s in all, a further call is ignored for the first 0.175 s
    // and counts after that.
    bumpLeft = BumpTime;
    if (Frame::SoundManager* sound = Frame::SoundManager::Instance()) {
        const Frame::SoundArg arg = sound->GetSoundName(Constant::sound.Sound_Bump);
        if (arg.audioClip) sound->PlayMulty(arg.audioClip, arg.volume, 1, false);
    }
    const engine::Node& node = GetNode();
    // The puff goes by where the bus faces. A refused swipe does not turn it, so the puff shows at
    // the front, not on the refused side.
    Restart(BumpEffect, node.Position() + node.Forward() * 0.9f + Vec3(0, 0.3f, 0));
}

void CarControl::StepBump() {
    // The model's position is written only during a shake; the rest of the time its clips may move
    // it.
    if (bumpLeft <= 0) return;
    bumpLeft = std::max(0.0f, bumpLeft - engine::Time::DeltaTime());
    engine::Animator* a = animator.Get();
    if (!a) return;
    // A side-to-side shake with a small hop, dying out; back at rest when it ends.
    const float t = BumpTime - bumpLeft;
    // Falls from 1 to 0. With 0.175 s left it is 0.5, so the sway stays within 0.035 and the hop
    // within 0.03. The absolute value keeps the hop from going below the rest height.
    const float fade = bumpLeft / BumpTime;
    const float x = std::sin(t * 55.0f) * 0.07f * fade;
    const float y = std::abs(std::sin(t * 18.0f)) * 0.06f * fade;
    // The time left is clamped to 0, so the last step lands exactly on the rest position.
    a->GetNode().SetLocalPosition(bumpLeft > 0 ? Vec3(x, y, 0) : Vec3(0, 0, 0));
}

void CarControl::StopSound() {
    // Cleared even without a sound manager, so the next drive tries to start the sound again.
    carSound = false;
    Frame::SoundManager* sound = Frame::SoundManager::Instance();
    if (!sound) return;
    // A table without the drive sound has nothing playing to stop.
    if (auto clip = sound->GetSoundName(Constant::sound.Sound_Drive).audioClip) sound->StopClip(clip, false, nullptr);
}

void CarControl::OnTriggerEnter(engine::Collider& other) {
    engine::Node& hit = other.GetNode();
    const int road = engine::Layers::NameToLayer(Constant::layer.Layer_Road);
    // A road piece with no child has no marker, and the previous one stays in force.
    if (road >= 0 && hit.Layer() == road && hit.ChildCount() > 0) {
        engine::Node* marker = hit.Child(0);
        if (marker != HitRoad.Get()) HitRoad = marker;
    }
    GameControl* control = GameControl::Instance();
    // A bus whose level is being replaced (it goes at the end of this frame) touches no one.
    if (control && control->carControl.Get() != this) control = nullptr;
    if (hit.CompareTag(Constant::tag.Tag_Student) && control) {
        // Keeps CarMove from replacing the boarding animation until "AboardEnd".
        aboard = true;
        // With its collider off, the same student cannot be picked up twice.
        other.SetEnabled(false);
        if (engine::Animator* a = animator.Get()) a->Play("Shangren", 0, 0);
        GameSystem::ChangeAnima(animator.Get(), ToString(BusAni::aboard), control->schoolBusStates, true, false);
        engine::Node* group = hit.Parent();
        if (group) Restart(PickupEffect, group->Position() + Vec3(0, 2.6f, 0));
        // The collider and the model hang under one group, whose first child is the model. If any
        // of these is absent, PickUpStudent gets null but is still called.
        engine::Node* model = group && group->ChildCount() > 0 ? group->Child(0) : nullptr;
        control->PickUpStudent(model ? model->GetComponent<engine::Animator>() : nullptr);
    }
    // The state test lets one arrival through, even if the bus enters the school's trigger again.
    if (control && hit.CompareTag(Constant::tag.Tag_School) && control->gameState() != GameState::Arrive) {
        // Has to happen here: once the state leaves Run, CarMove no longer runs to stop the sound.
        StopSound();
        control->gameState(GameState::Arrive);
        if (!control->Success()) return;
        if (engine::Node* effect = ArriveEffect.Get()) {
            // Without a school animator the effect shows where it already stands.
            if (engine::Animator* school = control->schoolAni.Get()) effect->SetPosition(school->GetNode().Position());
            effect->SetActive(true);
        }
        engine::Ref<engine::Node> effect = ArriveEffect;
        AfterDelay(1.5f, [effect] { SetNodeActive(effect, false); });
    }
}
