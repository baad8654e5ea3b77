#include "tools/Autopilot.h"

#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/headless/HeadlessHost.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frame/MessageCenter.h"

namespace tools {

bool Autopilot::Engaged = false;

void Autopilot::RegisterType() {
    engine::ComponentRegistry::Register<Autopilot>("Autopilot").Field("Wins", &Autopilot::Wins).Field("ClickDelay", &Autopilot::ClickDelay);
}

void Autopilot::Start() {
    if (auto* host = engine::HeadlessHost::Running(); host && !reporting) {
        reporting = true;
        host->OnEnd([](engine::Json& end) {
            if (engine::World* world = engine::World::CurrentOrNull()) Report(*world, end);
        });
    }
    Listen();
}

void Autopilot::Listen() {
    if (!Engaged || registered) return;
    if (Frame::MessageCenter* center = Frame::MessageCenter::Instance()) {
        center->add_handle(this);
        registered = true;
    }
}

void Autopilot::OnDestroy() {
    if (!registered) return;
    if (engine::World* world = engine::World::CurrentOrNull()) {
        if (auto* center = world->FindComponent<Frame::MessageCenter>()) center->remove_handle(this);
    }
}

void Autopilot::message(const std::shared_ptr<Frame::s_message>& message) {
    if (!message) return;
    const std::string& type = message->m_type;
    if (type == "StartGame ") {
        driving = true;
        firstSwipe = true;
    } else if (type == "LevelComplete" || type == "TimeOut" || type == "LoseStudent") {
        driving = false;
        if (type == "LevelComplete") ++won;
        else engine::Log::Warning("autopilot: the level ended with " + type + "; trying again");
        quitAfterClick = Wins > 0 && won >= Wins;
        clickIn = ClickDelay;
    }
}

void Autopilot::Replan(engine::Node& bus) {
    surveyedBus = engine::Ref<engine::Node>(&bus);
    engine::Node* level = bus.Parent();
    survey = SurveyLevel(level ? *level : bus, level ? level->Name() : bus.Name());
    plan = Solve(survey);
    nextSwipe = 0;
    routeIndex = 0;
    framesInPiece = 0;
    std::string text = plan ? DescribePlan(survey, *plan, 0) : std::string("no winning drive found");
    engine::Log::Info("autopilot: " + survey.Source + " " + text);
    if (auto* host = engine::HeadlessHost::Running()) {
        host->Event("autopilot", {{"level", survey.Source}, {"plan", text}, {"distance", plan ? plan->Distance : 0.0f}});
    }
}

void Autopilot::Report(engine::World& world, engine::Json& end) {
    engine::Json report = engine::Json::object();
    engine::Json playing = engine::Json::array();
    for (engine::Node* root : world.Roots()) {
        for (auto* source : root->GetComponentsInChildren<engine::AudioSource>(true)) {
            if (source->IsPlaying() && source->Clip()) playing.push_back(source->Clip()->Name());
        }
    }
    report["playing"] = playing;
    engine::Json students = engine::Json::array();
    if (engine::Node* bus = world.FindNode("SchoolBus"); bus && bus->Parent()) {
        if (engine::Node* npc = bus->Parent()->Find("NPC")) {
            for (engine::Node* group : npc->Children()) {
                engine::Json s{{"name", group->Name()}, {"active", group->ActiveSelf()}};
                if (group->ChildCount() > 0) {
                    if (auto* animator = group->Child(0)->GetComponent<engine::Animator>()) s["Anger"] = animator->GetBool("Anger");
                }
                students.push_back(s);
            }
        }
    }
    report["students"] = students;
    if (engine::Node* bus = world.FindNode("SchoolBus"); bus && bus->Parent()) {
        engine::Node* clock = bus->Parent()->Find("TimeColock");
        engine::Node* arrive = bus->Parent()->Find("Effects/Arrive");
        report["clock"] = clock && clock->ActiveSelf();
        report["arriveEffect"] = arrive && arrive->ActiveSelf();
    }
    if (engine::Node* hud = world.FindNode("GameUI")) {
        auto active = [&](const char* path) {
            engine::Node* n = hud->Find(path);
            return n && n->ActiveSelf();
        };
        auto text = [&](const char* path) {
            engine::Node* n = hud->Find(path);
            auto* label = n ? n->GetComponent<engine::Text>() : nullptr;
            return label ? label->GetText() : std::string();
        };
        engine::Node* press = hud->Find("Main/PressBtn");
        auto* button = press ? press->GetComponent<engine::Button>() : nullptr;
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

void Autopilot::Swipe(const char* id) { GetWorld().GetService<engine::InputSystem>().InjectSwipe(id); }

void Autopilot::Update() {
    if (!Engaged) return;
    Listen(); // engaged after the start (a test)
    if (clickIn >= 0) {
        clickIn -= engine::Time::DeltaTime();
        if (clickIn < 0) {
            if (quitAfterClick) {
                GetWorld().Quit();
                return;
            }
            if (engine::Node* press = GetWorld().FindNode("PressBtn")) {
                if (auto* button = press->GetComponent<engine::Button>()) button->Click();
            }
        }
    }
    engine::Node* bus = GetWorld().FindNode("SchoolBus");
    if (!bus) return;
    if (surveyedBus.Get() != bus) Replan(*bus);
    if (!driving || !plan) return;
    if (firstSwipe) {
        firstSwipe = false;
        if (!plan->Swipes.empty()) {
            Swipe(SwipeId(plan->Swipes[0].Way));
            nextSwipe = 1;
        }
        return;
    }
    int piece = survey.PieceAt(bus->Position(), 0.3f);
    if (routeIndex + 1 < plan->Route.size() && piece == plan->Route[routeIndex + 1]) {
        ++routeIndex;
        framesInPiece = 0;
    }
    if (nextSwipe >= plan->Swipes.size() || plan->Swipes[nextSwipe].RouteIndex != routeIndex || piece != plan->Route[routeIndex]) return;
    // Wait until the bus has probed once from this piece, so its side is known to be open.
    if (++framesInPiece < 2) return;
    Swipe(SwipeId(plan->Swipes[nextSwipe].Way));
    ++nextSwipe;
}

void RegisterToolTypes() { Autopilot::RegisterType(); }

} // namespace tools
