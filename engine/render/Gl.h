#pragma once
// The one place the renderer includes GL: OpenGL ES 3.0, which WebGL 2 also offers.

#include <GLES3/gl3.h>

#include <string_view>

namespace engine::gl {

// A linked program from GLSL ES 3.00 sources, or 0 after one log line naming `what`.
GLuint BuildProgram(std::string_view what, const char* vertexSource, const char* fragmentSource);

} // namespace engine::gl
