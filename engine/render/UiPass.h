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
    // Collects this frame's draw order, once for both passes; true when a world-space
    // canvas draws in it.
    virtual bool BeginFrame(World& world) = 0;
    // World-space canvases of the collected order, depth-tested against the 3D scene.
    virtual void DrawWorldSpace(const Mat4& viewProjection, RenderStats& stats) = 0;
    // Screen-space canvases of the collected order over everything, into the UI viewport.
    virtual void DrawScreenSpace(UiViewport viewport, RenderStats& stats) = 0;
    virtual void SetDefaultFont(std::shared_ptr<TrueTypeFont> font) = 0;
};

// None in a build without the UI toolkit.
std::unique_ptr<UiPass> CreateUiPass();

} // namespace engine
