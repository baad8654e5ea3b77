/*
 * Connects the game to the host that runs it. Setup hands the host callbacks for registration, the
 * sound key and the closing line, and points three static observers at it, so that messages, state
 * changes and level loads become events as they happen. When the run ends, one end hook copies
 * figures from the game control and a second walks the scene for the report. The observers keep a
 * raw pointer to the host, so UnwireGameEvents has to run while that host still exists.
 */
#include "app/GameWiring.h"

#include "app/Registration.h"

#include "data/GameData.h"
#include "engine/audio/AudioSource.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/host/headless/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/MessageCenter.h"
#include "game/GameControl.h"
#include "game/GameObservers.h"
#include "tools/Autopilot.h"
#include "ui/SoundSwitch.h"

namespace {

// The game's closing state on the end line ("report"): the sounds playing, the students still
// at the roadside, the level's clock and arrival effect, and the HUD's screens (scenario tests).
void Report(engine::World& world, engine::Json& end) {
    engine::Json report = engine::Json::object();
    engine::Json playing = engine::Json::array();
    for (engine::Node* root : world.Roots()) {
        for (auto* source : root->GetComponentsInChildren<engine::AudioSource>(true)) {
            // The clip is tested before its name is read, so a playing source without one is left
            // out. Two sources playing the same clip list its name twice.
            if (source->IsPlaying() && source->Clip()) playing.push_back(source->Clip()->Name());
        }
    }
    report["playing"] = playing;
    engine::Json students = engine::Json::array();
    // The level is reached through the bus's parent. With no bus, or a bus at the root, the array
    // stays empty but is still written.
    if (engine::Node* bus = world.FindNode("SchoolBus"); bus && bus->Parent()) {
        if (engine::Node* npc = bus->Parent()->Find("NPC")) {
            for (engine::Node* group : npc->Children()) {
                engine::Json s{{"name", group->Name()}, {"active", group->ActiveSelf()}};
                if (group->ChildCount() > 0) {
                    // The animator is looked for on the group's first child only. Without a child
                    // or an animator the "Anger" key is absent, which is not the same as false.
                    if (auto* animator = group->Child(0)->GetComponent<engine::Animator>()) s["Anger"] = animator->GetBool("Anger");
                }
                students.push_back(s);
            }
        }
    }
    report["students"] = students;
    if (engine::Node* bus = world.FindNode("SchoolBus"); bus && bus->Parent()) {
        // Unlike "students", these two keys are missing altogether when there is no bus under a
        // parent. With one, a node that is not found reads as false. The spelling "TimeColock" is
        // the lookup key and has to match the scene's node.
        engine::Node* clock = bus->Parent()->Find("TimeColock");
        engine::Node* arrive = bus->Parent()->Find("Effects/Arrive");
        report["clock"] = clock && clock->ActiveSelf();
        report["arriveEffect"] = arrive && arrive->ActiveSelf();
    }
    if (engine::Node* hud = world.FindNode("GameUI")) {
        // A path that leads nowhere gives false, so the report does not tell a missing screen from
        // an inactive one.
        auto active = [&](const char* path) {
            engine::Node* n = hud->Find(path);
            return n && n->ActiveSelf();
        };
        // A missing node and a node without a Text both give an empty string.
        auto text = [&](const char* path) {
            engine::Node* n = hud->Find(path);
            auto* label = n ? n->GetComponent<engine::Text>() : nullptr;
            return label ? label->GetText() : std::string();
        };
        engine::Node* press = hud->Find("Main/PressBtn");
        auto* button = press ? press->GetComponent<engine::Button>() : nullptr;
        // "press" tells whether the button accepts presses, not whether it is shown; the other
        // flags are the nodes' own active state.
        report["hud"] = {{"main", active("Main")},
                         {"game", active("Game")},
                         {"hand", active("Hand")},
                         {"timeOut", active("Main/TimeOutFail")},
                         {"complete", active("Main/LevelComplete")},
                         {"lost", active("Main/LoseStudetFail")},
                         {"press", button && button->Interactable},
                         {"count", text("Game/PersonNum")},
                         {"caption", text("Level")},
                         {"title", text("Main/Start/Title")}};
    }
    end["report"] = report;
}

} // namespace

void WireGame(engine::Host& host, bool autopilot) {
    // Only handed over here; the types are registered when the host reaches that step.
    host.BeforeScene([] { RegisterSchoolRunTypes(); });
    host.OnSoundKey([] {
        // A scene whose boot does not read the save (the demo) must not store a fresh one.
        Frame::GameData& data = Frame::GameData::Instance();
        if (!data.HasRead()) data.ReadJson();
        Frame::SoundSwitch::Toggle();
    });
    WireGameEvents(host);
    if (autopilot) AddAutopilot(host);
}

void WireGameEvents(engine::Host& host) {
    // The lambdas below outlive this call in static observers, so they capture the host's address
    // by value, not the local reference.
    engine::Host* target = &host;
    // Assignment replaces an earlier observer, so wiring a second host takes the events away from
    // the first.
    Frame::MessageCenter::DeliveryObserver = [target](const Frame::s_message& m) {
        target->Event("message", engine::Json{{"type", m.m_type}});
    };
    GameObservers::StateChanged = [target](GameState from, GameState to) {
        target->Event("state", engine::Json{{"state", ToString(to)}, {"from", ToString(from)}});
    };
    GameObservers::LevelLoading = [target](const std::string& path) {
        // The level number comes from the player data at the time of the call and is not parsed
        // from the path.
        target->Event("level", engine::Json{{"path", path}, {"level", Frame::GameData::Instance().JsonData().PlayerData.level}});
    };
    host.OnEnd([](engine::Json& end) {
        GameControl* control = GameControl::Instance();
        // Without a game control none of these keys are written; the report hook below does not
        // depend on it.
        if (!control) return;
        end["state"] = ToString(control->gameState());
        end["level"] = Frame::GameData::Instance().JsonData().PlayerData.level;
        end["distance"] = control->Distance;
        end["waiting"] = control->students.size();
        end["boarding"] = control->pickStudents.size();
        end["aboard"] = control->jumpStudents.size();
        if (engine::Node* bus = control->bus.Get()) {
            const engine::Vec3 p = bus->Position();
            end["bus"] = engine::Json::array({p.x, p.y, p.z});
        } else {
            // An explicit null keeps the "bus" key present whenever there is a control, even after
            // the bus is gone.
            end["bus"] = nullptr;
        }
    });
    host.OnEnd([](engine::Json& end) {
        if (engine::World* world = engine::World::CurrentOrNull()) Report(*world, end);
    });
}

void UnwireGameEvents() {
    // Clears only the static observers; the callbacks given to the host itself stay with it.
    Frame::MessageCenter::DeliveryObserver = nullptr;
    GameObservers::StateChanged = nullptr;
    GameObservers::LevelLoading = nullptr;
}

void AddAutopilot(engine::Host& host) {
    tools::Autopilot::Engaged = true;
    host.OnSceneLoaded([](engine::World& world) { world.CreateNode("Autopilot")->AddComponent<tools::Autopilot>(); });
}
