#pragma once
// The 3D passes' colour and depth target, kept from frame to frame: a frame that changes only
// a few places of the picture draws those places again and copies the rest as it was (the
// camera stands still while the bus drives). It multisamples where the context offers
// samples, so edges are smoothed even where the window has none (a desktop X server, many
// phones), and is resolved into the window's framebuffer before the UI draws.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DirtyRects.h"
#include "engine/render/Gl.h"

namespace engine {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds the target at the size (remade when it changes); false when there is none to
    // bind (no framebuffer could be made, or the window multisamples itself and cannot take
    // a copy) and the window's framebuffer stays bound.
    bool Begin(int width, int height);
    // True when the bound target still holds the picture of the last Present at this size.
    bool Kept() const { return kept; }
    // Copies what was drawn into the window's framebuffer and binds that. A multisampled
    // target resolves only `changed` (the places drawn this frame) into a kept single-sample
    // picture, which is then copied whole, or only inside `shown` (a window that keeps its
    // picture from the last frame).
    void Present(const std::vector<ScreenRect>& changed, const std::vector<ScreenRect>* shown = nullptr);
    // The next frame draws the whole picture.
    void Forget() { kept = false; }

    int Samples() const { return samples; }
    // The copy's program, to be compiled with the renderer's (a browser compiles them all at
    // once while the scene loads), and the linked program, which the target then owns;
    // without one it builds its own on the first Begin.
    static gl::ProgramSource CopySource();
    void AdoptCopy(GLuint program);
    // Off (the default): the samples are resolved by a program where the context can. On: by
    // a blit, as a reference for tests.
    void SetResolveByBlit(bool on) { resolveByBlit = on; }

private:
    void Release();
    // The target's objects at the size; false when a framebuffer is incomplete.
    bool Make(int width, int height);
    bool MakePrograms();
    void MakeResolve(int count);
    // Draws `program` on each rectangle (whole pixels of the target), reading `texture`.
    void DrawRects(GLuint program, GLenum target, GLuint texture, const std::vector<ScreenRect>& rects);

    int samples = -1; // unknown until the first Begin
    bool usable = true;
    bool kept = false;
    // The samples are a texture resolved by a program of ours (a 3.1 context), else a
    // renderbuffer resolved by a blit (as is the texture should the program not build).
    bool sampleTexture = false;
    bool resolveByBlit = false;
    int width = 0, height = 0;
    GLuint fbo = 0, colour = 0, depth = 0; // colour: a texture, or the blit's renderbuffer
    GLuint resolvedFbo = 0, resolved = 0;  // with samples only; resolved is a texture
    GLuint copy = 0, resolve = 0, vao = 0, vbo = 0;
    int resolveCount = 0; // the samples the resolve program averages
    std::vector<Vec2> corners;
};

} // namespace engine
