/*
 * Plays levels without a player by planning a drive for the bus and injecting the swipes it needs.
 * Messages only set state (driving, the win count and a countdown), and Update acts on that state
 * in later frames. Update replans when it meets a different bus, sends the first swipe at once and
 * the others as the bus reaches their places on the route. Nothing is heard or driven until
 * Engaged is set.
 */
#include "tools/Autopilot.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/headless/Host.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "frame/MessageCenter.h"

namespace tools {

bool Autopilot::Engaged = false;

void Autopilot::RegisterType() {
    engine::ComponentRegistry::Register<Autopilot>("Autopilot").Field("Wins", &Autopilot::Wins).Field("ClickDelay", &Autopilot::ClickDelay);
}

void Autopilot::Start() { Listen(); }

void Autopilot::Listen() {
    // Called from Start and again from Update, so it retries until a message centre exists; the
    // flag prevents a second registration.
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
    // The trailing space is part of the type being compared; without it the message would not
    // match.
    if (type == "StartGame ") {
        driving = true;
        firstSwipe = true;
    } else if (type == "LevelComplete" || type == "TimeOut" || type == "LoseStudent") {
        driving = false;
        if (type == "LevelComplete") ++won;
        else engine::Log::Warning("autopilot: the level ended with " + type + "; trying again");
        // With Wins at 2 the first win leads to another click and the second to quitting. Zero
        // never quits.
        quitAfterClick = Wins > 0 && won >= Wins;
        clickIn = ClickDelay;
    }
}

void Autopilot::Replan(engine::Node& bus) {
    // Remembered before solving, so a level without a winning drive is not solved again every
    // frame.
    surveyedBus = engine::Ref<engine::Node>(&bus);
    engine::Node* level = bus.Parent();
    survey = SurveyLevel(level ? *level : bus, level ? level->Name() : bus.Name());
    plan = Solve(survey);
    // These positions index into the old plan and must restart with the new one.
    nextSwipe = 0;
    routeIndex = 0;
    framesInPiece = 0;
    std::string text = plan ? DescribePlan(survey, *plan, 0) : std::string("no winning drive found");
    engine::Log::Info("autopilot: " + survey.Source + " " + text);
    if (auto* host = engine::Host::Running()) {
        host->Event("autopilot", {{"level", survey.Source}, {"plan", text}, {"distance", plan ? plan->Distance : 0.0f}});
    }
}

void Autopilot::Swipe(const char* id) { GetWorld().GetService<engine::InputSystem>().InjectSwipe(id); }

void Autopilot::Update() {
    if (!Engaged) return;
    Listen(); // engaged after the start (a test)
    if (clickIn >= 0) {
        clickIn -= engine::Time::DeltaTime();
        // Fires once: the countdown stays negative, which means idle, until the next end message
        // sets it.
        if (clickIn < 0) {
            // Quitting takes the place of the button press; the button is not clicked first.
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
    // Done before the driving check, so a plan can be ready when the start message comes.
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
    // routeIndex is a place in the route, not a piece number, so a piece the route crosses twice
    // is told apart by visit.
    if (routeIndex + 1 < plan->Route.size() && piece == plan->Route[routeIndex + 1]) {
        ++routeIndex;
        framesInPiece = 0;
    }
    // The bounds check must come first, as it guards the indexing after it.
    if (nextSwipe >= plan->Swipes.size() || plan->Swipes[nextSwipe].RouteIndex != routeIndex || piece != plan->Route[routeIndex]) return;
    // Wait until the bus has probed once from this piece, so its side is known to be open.
    if (++framesInPiece < 2) return;
    // The count is 1 on the frame of entry and 2 on the next, when the swipe goes out.
    Swipe(SwipeId(plan->Swipes[nextSwipe].Way));
    ++nextSwipe;
}

void RegisterToolTypes() { Autopilot::RegisterType(); }

} // namespace tools
