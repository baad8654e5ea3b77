#pragma once
// The renderer's canvas drawing, inside engine/render: builds only when the UI toolkit does.

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/DirtyRects.h"
#include "engine/render/Renderer.h"

namespace engine {

class UiPass {
public:
    virtual ~UiPass() = default;
    virtual bool Initialise() = 0;
    // Collects this frame's draw order, once for both passes; true when a world-space
    // canvas draws in it.
    virtual bool BeginFrame(World& world) = 0;
    // World-space canvases of the collected order, depth-tested against the 3D scene.
    virtual void DrawWorldSpace(const Mat4& viewProjection, RenderStats& stats) = 0;
    // Builds the screen-space canvases of the collected order for the UI viewport and appends
    // the window rectangles where they differ from the last frame's; false when there is no
    // last frame to compare with (or it had another viewport).
    virtual bool PrepareScreenSpace(UiViewport viewport, std::vector<ScreenRect>& changed, RenderStats& stats) = 0;
    // Draws what PrepareScreenSpace built over everything, into the UI viewport; with `clip`,
    // only inside those window rectangles.
    virtual void DrawScreenSpace(UiViewport viewport, const std::vector<ScreenRect>* clip, RenderStats& stats) = 0;
    virtual void SetDefaultFont(std::shared_ptr<TrueTypeFont> font) = 0;
};

// None in a build without the UI toolkit.
std::unique_ptr<UiPass> CreateUiPass();

} // namespace engine
