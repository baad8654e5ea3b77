#pragma once
// The GL state the renderer sets, cached and counted: a setting that repeats the current one
// is skipped, and every call that reaches GL is counted into the frame's RenderStats (draw
// calls, triangles, state changes, uniform uploads). The cache is forgotten at the start of
// each frame, since whoever shares the context may have changed the state in between.

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Math.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"

namespace engine::gl {

// Starts counting into `stats` and forgets the cached state.
void BeginFrame(RenderStats& stats);
// Forgets the cached state (after code that binds on its own: uploads, the glyph atlas).
void Forget();

void UseProgram(GLuint program);
void BindVertexArray(GLuint vao);
void BindTexture(GLuint texture); // on the active unit, which the renderer keeps at 0
void BindFramebuffer(GLuint framebuffer);
void Enable(GLenum capability, bool on); // depth test, face culling, blending, polygon offset (cached); others such as the scissor pass straight through
void FrontFace(GLenum mode);
void DepthMask(bool on);
void Viewport(int x, int y, int width, int height);
// Any other state call (blend functions, polygon offset values, clears): counted as it goes.
void CountStateChange();

// Uniform uploads, counted. A location of -1 (the linker dropped the uniform) uploads nothing.
void Uniform(GLint location, const Mat4& value);
void Uniform(GLint location, const glm::mat3& value);
void Uniform(GLint location, Vec4 value);
void Uniform(GLint location, Vec3 value);
void Uniform(GLint location, Vec2 value);
void Uniform(GLint location, int value);
void Uniform(GLint location, float value);

// Indexed triangles (32-bit indices) from `first` on, and plain triangle lists.
void DrawTriangles(GLsizei indexCount, GLsizei firstIndex = 0);
void DrawArrays(GLsizei vertexCount, GLint firstVertex = 0);

} // namespace engine::gl
