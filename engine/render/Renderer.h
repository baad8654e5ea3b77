#pragma once
// Draws a scene with OpenGL ES 3.0 into the current framebuffer. It reads the scene (cameras,
// mesh renderers, the light, particle systems, canvases) and changes nothing in it.
//
// Passes, per frame: the shadow map from the light; the opaque meshes lit by the light and the
// ambient term; particles as camera-facing billboards; world-space canvases in the 3D view;
// the screen-space canvases last, over everything (docs/render.md).

#include <memory>
#include <string>

#include "engine/assets/Image.h"
#include "engine/core/World.h"

namespace engine {

class TrueTypeFont;
class UiPass;

// What one frame drew. Meshes counts the mesh renderers drawn in the lit pass, ShadowCasters
// those whose shadow can fall into the view (merged ones included; the kept static shadow
// holds them without drawing them again); the GL figures count the calls that reached GL.
struct RenderStats {
    int Meshes = 0;
    int ShadowCasters = 0;
    int MergedMeshes = 0;        // mesh renderers in static batches
    int StaticShadowRedraws = 0; // 1 when the static batches' shadow was drawn again
    int Particles = 0;
    int UiElements = 0;
    int Glyphs = 0;
    int DrawCalls = 0;
    long long Triangles = 0;
    int StateChanges = 0;   // program, buffer, texture, framebuffer, viewport and switch changes
    int UniformUploads = 0;
    long long RedrawnPixels = 0; // of the 3D picture: all of it, or the places that changed
    long long ShownPixels = 0;   // copied into the window with the UI over them: all, or where the picture or UI changed
};

// The part of the framebuffer the screen-space canvases draw into, in pixels from its
// lower-left corner (the UI keeps its reference layout inside it).
struct UiViewport {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GLES 3.0 context; false after one log line when the GL objects cannot
    // be made.
    bool Initialise();
    // Optional, before Initialise (same context): hands the driver the programs to compile
    // and link without waiting for them, so that a driver that compiles on threads of its own
    // (the browser's) does it while the host loads the scene; Initialise then finishes them.
    void StartPrograms();
    bool Ready() const { return ready; }

    // One frame of `world` at a framebuffer size in pixels; the UI goes into `ui` (the whole
    // framebuffer when its size is 0).
    void Render(World& world, int width, int height, UiViewport ui = {});

    // The framebuffer as drawn, 8-bit RGBA with rows from the top.
    ImageData ReadPixels(int width, int height) const;

    // The face text is drawn with when a label's font carries none of its own.
    void SetDefaultFont(std::shared_ptr<TrueTypeFont> font);

    const RenderStats& Stats() const { return stats; }

    // On (the default): meshes that stand still are merged into static batches and whatever
    // lies outside the view is culled (docs/render.md). Off: every mesh is drawn on its own,
    // in both passes, as a reference for tests and benchmarks.
    void SetMergeStatic(bool on) { mergeStatic = on; }
    bool MergeStatic() const { return mergeStatic; }

    // On (the default, with merging): while the camera, the light and the static batches stay
    // as they were, a frame draws again only where something moved and keeps the rest of the
    // last picture. Off: every frame draws the whole picture (the reference for tests).
    void SetRedrawChanges(bool on) { redrawChanges = on; }
    // On (the default, with merging): the static shadow is drawn again only where a batch
    // changed, and the shadow map only where a moving caster moved, came or went. Off: both
    // are drawn whole every frame (the reference for tests).
    void SetKeepShadows(bool on) { keepShadows = on; }
    // The window's framebuffer keeps its picture after a swap (the host asked for a preserved
    // swap and got it): a frame that redraws only its changes then also copies only those
    // places into the window and draws the UI again only there, and where the UI changed.
    void SetWindowKeepsPicture(bool on) { keepsWindow = on; }
    // On: the scene target's samples are resolved by a blit instead of the renderer's own
    // program (the reference for tests; the browser always blits).
    void SetResolveByBlit(bool on);

    struct Gpu;

private:
    bool ready = false;
    bool mergeStatic = true;
    bool redrawChanges = true;
    bool keepShadows = true;
    bool keepsWindow = false;
    std::unique_ptr<Gpu> gpu;
    std::unique_ptr<UiPass> ui;
    std::shared_ptr<TrueTypeFont> defaultFont;
    RenderStats stats;
};

// Writes an image as PNG; false after one log line naming the file.
bool WritePng(const ImageData& image, const std::string& file);

} // namespace engine
