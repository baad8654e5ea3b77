/*
 * Setters for cached state compare their argument with the copy in one file-wide cache, return
 * early on a match, and otherwise store the value, call GL and add one to the state changes. The
 * copy holds only while these states change through here, so code that calls GL directly has to be
 * followed by Forget. Uniforms and draws are not cached: they go to GL and are counted whenever
 * their arguments are usable. The cache and counters are plain globals without locking, for the
 * one thread that holds the GL context.
 */
#include "engine/render/GlState.h"

#include <array>
#include <cstdint>

namespace engine::gl {
namespace {

// What the cache believes is set; ~0 stands for "not known".
constexpr GLuint Unknown = ~0u;

struct Cache {
    // Borrowed: the caller's object has to outlive the calls counted into it.
    RenderStats* Stats = nullptr;
    GLuint Program = Unknown, Vao = Unknown, Texture = Unknown, Framebuffer = Unknown;
    // Zero is no winding mode in GL, so the first FrontFace is sent.
    GLenum Front = 0;
    // Three states: -1 unknown, 0 off, 1 on. Neither answer matches -1, so the first call is sent.
    int DepthWrite = -1;
    std::array<int, 4> Enabled{-1, -1, -1, -1};
    std::array<int, 4> View{-1, -1, -1, -1};
};

Cache cache;
RenderStats spare; // counts go here before the first frame

RenderStats& Counts() { return cache.Stats ? *cache.Stats : spare; }

// Index into Cache::Enabled, so a new case here needs a longer array.
int Slot(GLenum capability) {
    switch (capability) {
    case GL_DEPTH_TEST: return 0;
    case GL_CULL_FACE: return 1;
    case GL_BLEND: return 2;
    case GL_POLYGON_OFFSET_FILL: return 3;
    default: return -1;
    }
}

} // namespace

void BeginFrame(RenderStats& stats) {
    cache = Cache{};
    cache.Stats = &stats;
}

void Forget() {
    // Kept across the reset, or the rest of the frame would be counted into spare.
    RenderStats* stats = cache.Stats;
    cache = Cache{};
    cache.Stats = stats;
}

void CountStateChange() { ++Counts().StateChanges; }

void UseProgram(GLuint program) {
    if (cache.Program == program) return;
    cache.Program = program;
    glUseProgram(program);
    CountStateChange();
}

void BindVertexArray(GLuint vao) {
    if (cache.Vao == vao) return;
    cache.Vao = vao;
    glBindVertexArray(vao);
    CountStateChange();
}

void BindTexture(GLuint texture) {
    if (cache.Texture == texture) return;
    cache.Texture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    CountStateChange();
}

void BindFramebuffer(GLuint framebuffer) {
    if (cache.Framebuffer == framebuffer) return;
    cache.Framebuffer = framebuffer;
    // GL_FRAMEBUFFER binds for both drawing and reading, so one cached name covers the two.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    CountStateChange();
}

void Enable(GLenum capability, bool on) {
    int slot = Slot(capability);
    if (slot >= 0) {
        if (cache.Enabled[static_cast<size_t>(slot)] == (on ? 1 : 0)) return;
        cache.Enabled[static_cast<size_t>(slot)] = on ? 1 : 0;
    }
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
    CountStateChange();
}

void FrontFace(GLenum mode) {
    if (cache.Front == mode) return;
    cache.Front = mode;
    glFrontFace(mode);
    CountStateChange();
}

void DepthMask(bool on) {
    if (cache.DepthWrite == (on ? 1 : 0)) return;
    cache.DepthWrite = on ? 1 : 0;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
    CountStateChange();
}

void Viewport(int x, int y, int width, int height) {
    std::array<int, 4> view{x, y, width, height};
    if (cache.View == view) return;
    cache.View = view;
    glViewport(x, y, width, height);
    CountStateChange();
}

void Uniform(GLint location, const Mat4& value) {
    if (location < 0) return;
    // GL_FALSE because glm already stores columns first, as GL expects. The value goes to the
    // program in use, so UseProgram comes first.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
    ++Counts().UniformUploads;
}

void Uniform(GLint location, const glm::mat3& value) {
    if (location < 0) return;
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
    ++Counts().UniformUploads;
}

void Uniform(GLint location, Vec4 value) {
    if (location < 0) return;
    glUniform4f(location, value.x, value.y, value.z, value.w);
    ++Counts().UniformUploads;
}

void Uniform(GLint location, Vec3 value) {
    if (location < 0) return;
    glUniform3f(location, value.x, value.y, value.z);
    ++Counts().UniformUploads;
}

void Uniform(GLint location, Vec2 value) {
    if (location < 0) return;
    glUniform2f(location, value.x, value.y);
    ++Counts().UniformUploads;
}

void Uniform(GLint location, int value) {
    if (location < 0) return;
    glUniform1i(location, value);
    ++Counts().UniformUploads;
}

void Uniform(GLint location, float value) {
    if (location < 0) return;
    glUniform1f(location, value);
    ++Counts().UniformUploads;
}

void DrawTriangles(GLsizei indexCount, GLsizei firstIndex) {
    if (indexCount <= 0) return;
    // GL takes a byte offset into the bound vertex array's index buffer: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint32_t)));
    ++Counts().DrawCalls;
    Counts().Triangles += indexCount / 3;
}

void DrawArrays(GLsizei vertexCount, GLint firstVertex) {
    if (vertexCount <= 0) return;
    glDrawArrays(GL_TRIANGLES, firstVertex, vertexCount);
    ++Counts().DrawCalls;
    Counts().Triangles += vertexCount / 3;
}

} // namespace engine::gl
