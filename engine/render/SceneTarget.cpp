#include "engine/render/SceneTarget.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr GLint WantedSamples = 4;
#ifdef __EMSCRIPTEN__
constexpr GLenum SampleTexture = GL_TEXTURE_2D; // never made: WebGL 2 has no multisampled textures
#else
constexpr GLenum SampleTexture = GL_TEXTURE_2D_MULTISAMPLE;
#endif

// The picture is copied and resolved by programs of our own rather than by blits: a
// software driver draws a blit with shaders of its own that it compiles again in every
// process (some 60 ms of the first frame under llvmpipe), where ours come from its cache.
// Both read the pixel under the fragment, so a rectangle copies exactly.
const char* RectVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }
)";

const char* CopyFragment = R"(#version 300 es
precision mediump float;
uniform mediump sampler2D uPicture;
out vec4 fragColor;
void main() { fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0); }
)";

const char* ResolveVertex = R"(#version 310 es
layout(location = 0) in vec2 aCorner;
void main() { gl_Position = vec4(aCorner, 0.0, 1.0); }
)";

// The mean of the samples, as a blit resolves them; the count is written in (a loop of known
// length is unrolled: 2% of a frame under llvmpipe against a counted one).
std::string ResolveFragment(int samples) {
    return "#version 310 es\nconst int Samples = " + std::to_string(samples) + ";\n" + R"(
precision highp float;
precision highp sampler2DMS;
uniform sampler2DMS uSamples;
out vec4 fragColor;
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < Samples; ++i) sum += texelFetch(uSamples, at, i);
    fragColor = sum / float(Samples);
}
)";
}

bool OffersMultisampledTextures() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    return major > 3 || (major == 3 && minor >= 1);
#endif
}

GLuint MakeTexture(int w, int h) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
} // namespace

SceneTarget::~SceneTarget() {
    Release();
    if (copy) glDeleteProgram(copy);
    if (resolve) glDeleteProgram(resolve);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
}

void SceneTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour && samples > 0 && !sampleTexture) glDeleteRenderbuffers(1, &colour);
    else if (colour) glDeleteTextures(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (resolvedFbo) glDeleteFramebuffers(1, &resolvedFbo);
    if (resolved) glDeleteTextures(1, &resolved);
    fbo = colour = depth = resolvedFbo = resolved = 0;
    width = height = 0;
    kept = false;
}

gl::ProgramSource SceneTarget::CopySource() { return {"picture copy", RectVertex, CopyFragment}; }

void SceneTarget::AdoptCopy(GLuint program) {
    if (copy) glDeleteProgram(copy);
    copy = program;
}

bool SceneTarget::MakePrograms() {
    if (!copy) copy = gl::BuildProgram("picture copy", RectVertex, CopyFragment);
    if (!copy) return false;
    glUseProgram(copy);
    glUniform1i(glGetUniformLocation(copy, "uPicture"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vec2), nullptr);
    glBindVertexArray(0);
    return true;
}

void SceneTarget::MakeResolve(int count) {
    if (resolve && resolveCount == count) return;
    if (resolve) glDeleteProgram(resolve);
    const std::string fragment = ResolveFragment(count);
    resolve = gl::BuildProgram("sample resolve", ResolveVertex, fragment.c_str());
    resolveCount = count;
    if (!resolve) return; // logged; the blit resolves instead
    glUseProgram(resolve);
    glUniform1i(glGetUniformLocation(resolve, "uSamples"), 0);
    glUseProgram(0);
}

bool SceneTarget::Make(int w, int h) {
    Release();
    if (samples == 0) {
        colour = MakeTexture(w, h);
    } else if (sampleTexture) {
        glGenTextures(1, &colour);
        glBindTexture(SampleTexture, colour);
#ifndef __EMSCRIPTEN__
        glTexStorage2DMultisample(SampleTexture, samples, GL_RGBA8, w, h, GL_TRUE);
#endif
        glBindTexture(SampleTexture, 0);
    } else {
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (samples > 0 && !sampleTexture) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    } else {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, samples > 0 ? SampleTexture : GL_TEXTURE_2D, colour, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    if (sampleTexture) {
        // A driver may give more samples than asked (llvmpipe has only 4): the resolve
        // averages what there is.
        GLint made = 0;
        glGetIntegerv(GL_SAMPLES, &made);
        MakeResolve(std::max(1, static_cast<int>(made)));
    }
    if (samples == 0) return true;
    resolved = MakeTexture(w, h);
    glGenFramebuffers(1, &resolvedFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolved, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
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
        sampleTexture = samples > 0 && OffersMultisampledTextures();
        if (usable && !MakePrograms()) usable = false;
    }
    if (!usable) return false;
    if (w != width || h != height) {
        bool complete = Make(w, h);
        if (!complete && sampleTexture) {
            // Some drivers take fewer samples in a texture than in a renderbuffer. (Released
            // while the flag still says the colour is a texture, so it is deleted as one.)
            Release();
            sampleTexture = false;
            complete = Make(w, h);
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

void SceneTarget::DrawRects(GLuint program, GLenum target, GLuint texture, const std::vector<ScreenRect>& rects) {
    RectCorners(rects, width, height, corners);
    if (corners.empty()) return;
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, texture);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(Vec2)), corners.data(), GL_STREAM_DRAW);
    // Not counted in the frame's draws, as the blits these replace were not.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
    glBindTexture(target, 0);
}

void SceneTarget::Present(const std::vector<ScreenRect>& changed, const std::vector<ScreenRect>* shown) {
    // The copies write every pixel of their rectangles as it is.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    GLuint picture = colour;
    if (samples > 0) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFbo);
        if (sampleTexture && resolve && !resolveByBlit) {
            DrawRects(resolve, SampleTexture, colour, changed);
        } else {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            for (const ScreenRect& r : changed) {
                glBlitFramebuffer(r.X, r.Y, r.X + r.Width, r.Y + r.Height, r.X, r.Y, r.X + r.Width, r.Y + r.Height,
                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
        }
        picture = resolved;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!shown) DrawRects(copy, GL_TEXTURE_2D, picture, {ScreenRect{0, 0, width, height}});
    else DrawRects(copy, GL_TEXTURE_2D, picture, *shown);
    glBindVertexArray(0);
    glUseProgram(0);
    kept = true;
}

} // namespace engine
