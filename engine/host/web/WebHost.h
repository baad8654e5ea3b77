#pragma once
// The browser host: the page's canvas with a WebGL 2 context, the browser's frame callback as
// the loop, browser input, Web Audio through OpenAL, and the save folder kept in IndexedDB.
// It reports to the page as JSON lines ({"frame", "time", "event", ...}), like the headless
// host's event log: "graphics", "frame" (the first drawn: cleared, before the scene loads),
// "storage", "start", "resize", "safeArea", "sceneFrame" (the scene's first), "pause" and
// "resume" (the page hidden or shown), "log", "end", and whatever the program adds (the game's
// state changes).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/World.h"
#include "engine/host/headless/Host.h"

namespace engine {

struct WebOptions {
    std::string Content = "/content"; // where the page's content package is unpacked
    std::string Scene;                // empty: "Scenes/Main" when it exists, else "Scenes/Demo"
    std::string Language;             // empty: the browser's
    std::uint32_t Seed = 0;           // 0: a new seed every visit
    float Dt = 0;                     // > 0: this much game time every frame, not the real time
};

// The page's arguments ("--scene S", "--language L", "--seed N", "--dt S"); unknown ones are
// logged.
WebOptions ParseWebOptions(const std::vector<std::string>& arguments);

class WebHost : public Host {
public:
    explicit WebHost(WebOptions options);
    ~WebHost() override;

    // Starts the graphics and hands the loop to the browser; does not return. The first frame
    // is a cleared one; the second reads the saves back, loads the scene and draws it.
    [[noreturn]] void Run();

    // The web host that is running; none before Run (Host::Running() for any host).
    static WebHost* Running();

    // An event line now, posted to the page.
    void Event(std::string_view name, const Json& fields = Json::object()) override;
    World* GetWorld() const { return world.get(); }
    // Pauses the game and holds its sound while the page is away; goes on when it is back.
    // Called every frame and by the page's visibility change.
    void FollowPage();
    // True while the game waits for the page to come back (hidden, or the phone on its side).
    bool Paused() const { return paused; }

    // The centre of the UI element at a node path ("Main/Canvas/.../RefreshBtn") in CSS pixels
    // from the canvas's top-left, where a tap would press it; none if there is no such element.
    std::optional<Vec2> PagePointOf(const std::string& nodePath) const;
    // The world position of the node at a path (its first name searched in the whole scene).
    std::optional<Vec3> PositionOf(const std::string& nodePath) const;

private:
    static void FrameThunk(void* host);
    void Frame();
    bool Begin();
    void Resize();
    void Stop(const std::string& reason, const std::string& message = {});

    struct Backend;
    WebOptions options;
    std::unique_ptr<World> world;
    std::unique_ptr<Backend> backend;
    int sinkId = 0;
    bool started = false;
    bool stopped = false;
    bool paused = false;
    std::uint64_t drawn = 0;
    double lastTime = 0;
};

} // namespace engine
