/*
 * Passes drawn between Begin and Resolve land in a multisampled framebuffer, which Resolve then
 * blends down into framebuffer 0. The first Begin settles the sample count and later calls reuse
 * it. Resolve belongs only after a Begin that returned true, and the GL context must be current
 * for both and for the destructor.
 */
#include "engine/render/MsaaTarget.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr GLint WantedSamples = 4;
} // namespace

MsaaTarget::~MsaaTarget() { Release(); }

void MsaaTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    // The zero size no longer matches a real one, so the next Begin builds afresh.
    fbo = colour = depth = 0;
    width = height = 0;
}

bool MsaaTarget::Begin(int w, int h) {
    if (samples < 0) {
        GLint windowSamples = 0, most = 0;
        // GL_SAMPLES describes the bound framebuffer, so the window's must be bound before asking.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &windowSamples);
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        samples = windowSamples > 0 ? 0 : std::min(WantedSamples, most);
        // SCHOOLRUN_MSAA=0 turns it off (to compare frame times, or on a slow software driver).
        if (const char* env = std::getenv("SCHOOLRUN_MSAA")) samples = std::clamp(std::atoi(env), 0, static_cast<int>(most));
        // One sample smooths nothing, so it counts as off.
        if (samples == 1) samples = 0;
    }
    if (samples == 0) return false;
    if (w != width || h != height) {
        Release();
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Warning("renderer: no multisampled target could be made; edges are drawn without smoothing");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Release();
            // Makes the failure final: later calls return false early, without another attempt or
            // warning.
            samples = 0;
            return false;
        }
        width = w;
        height = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return true;
}

void MsaaTarget::Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisample resolve needs matching rectangles, so both use the size Begin stored; depth is
    // not copied.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace engine
