#include "engine/render/SceneTarget.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr GLint WantedSamples = 4;
} // namespace

SceneTarget::~SceneTarget() { Release(); }

void SceneTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (resolvedFbo) glDeleteFramebuffers(1, &resolvedFbo);
    if (resolved) glDeleteRenderbuffers(1, &resolved);
    fbo = colour = depth = resolvedFbo = resolved = 0;
    width = height = 0;
    kept = false;
}

bool SceneTarget::Begin(int w, int h) {
    if (samples < 0) {
        GLint windowSamples = 0, most = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetIntegerv(GL_SAMPLES, &windowSamples);
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        // A multisampled window takes no copy from a target (GLES 3 blits into one only from
        // one like it): draw into it directly, every frame in full.
        usable = windowSamples == 0;
        samples = std::min(WantedSamples, most);
        // SCHOOLRUN_MSAA=0 turns the samples off (to compare frame times).
        if (const char* env = std::getenv("SCHOOLRUN_MSAA")) samples = std::clamp(std::atoi(env), 0, static_cast<int>(most));
        if (samples == 1) samples = 0;
    }
    if (!usable) return false;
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
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (complete && samples > 0) {
            glGenRenderbuffers(1, &resolved);
            glBindRenderbuffer(GL_RENDERBUFFER, resolved);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glGenFramebuffers(1, &resolvedFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);
            complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!complete) {
            Log::Warning("renderer: no scene target could be made; every frame is drawn in full, edges unsmoothed");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Release();
            usable = false;
            return false;
        }
        width = w;
        height = h;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    return true;
}

void SceneTarget::Present(const std::vector<ScreenRect>& changed, const std::vector<ScreenRect>* shown) {
    GLuint picture = fbo;
    if (samples > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFbo);
        for (const ScreenRect& r : changed) {
            glBlitFramebuffer(r.X, r.Y, r.X + r.Width, r.Y + r.Height, r.X, r.Y, r.X + r.Width, r.Y + r.Height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        picture = resolvedFbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (!shown) {
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        for (const ScreenRect& r : *shown) {
            glBlitFramebuffer(r.X, r.Y, r.X + r.Width, r.Y + r.Height, r.X, r.Y, r.X + r.Width, r.Y + r.Height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    kept = true;
}

} // namespace engine
