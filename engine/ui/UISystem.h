#pragma once
// The per-world UI service, stepped late in the frame: places screen-space canvases for the
// screen, runs the layout pass, keeps rectangle nodes where their rectangles say and gives
// buttons the tint of their state. The host sets the screen size.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/ui/DrawOrder.h"

namespace engine {

class Canvas;

class World;

class UISystem : public Service {
public:
    explicit UISystem(World& world) : world(world) {}

    Phase StepPhase() const override { return Phase::Late; }
    void Step(float deltaTime) override;

    // The screen in pixels; portrait 1080 x 1920 until the host says otherwise.
    void SetScreenSize(Vec2 pixels);
    Vec2 ScreenSize() const { return screenSize; }

    // What a step does, now.
    void Refresh();
    // Places every active screen-space root canvas for the screen (the first part of a step;
    // the ray cast runs it too, so a canvas made this frame is hit where it will be drawn).
    void PlaceCanvases();

    std::vector<DrawItem> DrawOrder() const { return CollectDrawOrder(world); }

    // Canvases join while active (Canvas does this itself).
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);

private:
    // The active root canvases, in the order they became active.
    std::vector<Canvas*> RootCanvases() const;

    World& world;
    std::vector<Canvas*> canvases;
    Vec2 screenSize{1080, 1920};
};

} // namespace engine
