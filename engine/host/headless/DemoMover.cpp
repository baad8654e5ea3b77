/*
 * Moves a node through world space by game time and reports it through the log and the host's end
 * line. Start sets the first log time and adds the end hook; Update then moves the node, logs when
 * due and may ask the world to quit. Moved picks the node afresh on every call, so a Target
 * changed during the run takes effect at once.
 */
#include "engine/host/headless/DemoMover.h"

#include <cstdio>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/headless/Host.h"

namespace engine {

namespace {

std::string Place(const Node& node) {
    Vec3 p = node.Position();
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

} // namespace

void DemoMover::RegisterType() {
    ComponentRegistry::Register<DemoMover>("DemoMover")
        .Field("velocity", &DemoMover::Velocity)
        .Field("logEvery", &DemoMover::LogEvery)
        .Field("quitAfter", &DemoMover::QuitAfter)
        .Field("target", &DemoMover::Target)
        .Method("OnSwipe", &DemoMover::OnSwipe);
}

void RegisterHeadlessHostTypes() { DemoMover::RegisterType(); }

Node& DemoMover::Moved() const { return Target ? *Target : GetNode(); }

// The turned velocity keeps its length: (3, 0, 4) has speed 5, so "Left" gives (-5, 0, 0). Any
// other id, a diagonal one for instance, leaves the velocity alone, and a zero velocity stays
// zero.
void DemoMover::OnSwipe(const std::string& id) {
    float speed = glm::length(Velocity);
    if (id == "Up") Velocity = {0, 0, speed};
    else if (id == "Down") Velocity = {0, 0, -speed};
    else if (id == "Left") Velocity = {-speed, 0, 0};
    else if (id == "Right") Velocity = {speed, 0, 0};
    Log::Info("demo: swipe " + id);
}

void DemoMover::Start() {
    Log::Info("demo: " + Moved().Name() + " starts at " + Place(Moved()));
    nextLog = Time::GameTime() + LogEvery;
    if (Host* host = Host::Running()) {
        Ref<DemoMover> self = this;
        host->OnEnd([self](Json& end) {
            if (!self) return;
            Vec3 p = self->Moved().Position();
            end["demo"] = Json{{"node", self->Moved().Name()}, {"position", Json::array({p.x, p.y, p.z})}};
        });
    }
}

void DemoMover::Update() {
    Moved().Translate(Velocity * Time::DeltaTime(), Space::World);
    // The slack lets a time summed from rounded steps, such as 0.9999999, count as 1. Adding
    // LogEvery to the due time instead of the current time keeps late frames from shifting the
    // later lines.
    if (LogEvery > 0 && Time::GameTime() + 1e-6 >= nextLog) {
        Log::Info("demo: " + Moved().Name() + " at " + Place(Moved()));
        nextLog += LogEvery;
    }
    if (QuitAfter > 0 && Time::GameTime() + 1e-6 >= QuitAfter) {
        Log::Info("demo: done after " + std::to_string(Time::FrameCount()) + " frames");
        GetWorld().Quit();
    }
}

} // namespace engine
