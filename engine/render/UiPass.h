#pragma once
// The renderer's canvas drawing, inside engine/render: builds only when the UI toolkit does.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

class UiPass {
public:
    virtual ~UiPass() = default;
    virtual bool Initialise() = 0;
    // Whether any world-space canvas draws this frame.
    virtual bool HasWorldSpace(World& world) = 0;
    // World-space canvases, depth-tested against the 3D scene.
    virtual void DrawWorldSpace(World& world, const Mat4& viewProjection, RenderStats& stats) = 0;
    // Screen-space canvases over everything, into the UI viewport.
    virtual void DrawScreenSpace(World& world, UiViewport viewport, RenderStats& stats) = 0;
    virtual void SetDefaultFont(std::shared_ptr<TrueTypeFont> font) = 0;
};

// None in a build without the UI toolkit.
std::unique_ptr<UiPass> CreateUiPass();

} // namespace engine
