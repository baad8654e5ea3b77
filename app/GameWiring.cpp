#include "app/GameWiring.h"

#include "data/GameData.h"
#include "engine/host/headless/HeadlessHost.h"
#include "frame/MessageCenter.h"
#include "game/GameControl.h"
#include "game/GameObservers.h"


void WireGameEvents(engine::HeadlessHost& host) {
    engine::HeadlessHost* target = &host;
    Frame::MessageCenter::DeliveryObserver = [target](const Frame::s_message& m) {
        target->Event("message", engine::Json{{"type", m.m_type}});
    };
    GameObservers::StateChanged = [target](GameState from, GameState to) {
        target->Event("state", engine::Json{{"state", ToString(to)}, {"from", ToString(from)}});
    };
    GameObservers::LevelLoading = [target](const std::string& path) {
        target->Event("level", engine::Json{{"path", path}, {"level", Frame::GameData::Instance().JsonData().PlayerData.level}});
    };
    host.OnEnd([](engine::Json& end) {
        GameControl* control = GameControl::Instance();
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
            end["bus"] = nullptr;
        }
    });
}


void UnwireGameEvents() {
    Frame::MessageCenter::DeliveryObserver = nullptr;
    GameObservers::StateChanged = nullptr;
    GameObservers::LevelLoading = nullptr;
}
