#pragma once
// A multisampled colour and depth target for the 3D passes, resolved into the window's
// framebuffer before the UI draws: edges are smoothed even where the window itself has no
// samples (a desktop X server, many phones). Not used when the window already multisamples
// (the browser's antialiased canvas), nor where the context offers no samples.

#include "engine/render/Gl.h"

namespace engine {

class MsaaTarget {
public:
    MsaaTarget() = default;
    ~MsaaTarget();
    MsaaTarget(const MsaaTarget&) = delete;
    MsaaTarget& operator=(const MsaaTarget&) = delete;

    // Binds the target at the size (remade when it changes); false when there is none to
    // bind and the window's framebuffer stays bound.
    bool Begin(int width, int height);
    // Resolves what was drawn into the window's framebuffer and binds that.
    void Resolve();

    int Samples() const { return samples; }

private:
    void Release();

    int samples = -1; // unknown until the first Begin
    int width = 0, height = 0;
    GLuint fbo = 0, colour = 0, depth = 0;
};

} // namespace engine
