#pragma once
// The one place the renderer includes GL: OpenGL ES 3.0, which WebGL 2 also offers.

#include <GLES3/gl3.h>

#include <span>
#include <string_view>
#include <vector>

namespace engine::gl {

struct ProgramSource {
    std::string_view What; // named in the log line when it fails
    const char* Vertex;
    const char* Fragment;
};

// Linked programs from GLSL ES 3.00 sources, in order; 0 for one that fails, after one log
// line naming it. Every shader is compiled and every program linked before any is asked how
// it went: a driver that compiles on threads of its own (the browser's) works on them all at
// once instead of one after the other.
std::vector<GLuint> BuildPrograms(std::span<const ProgramSource> sources);

// One program, as above.
GLuint BuildProgram(std::string_view what, const char* vertexSource, const char* fragmentSource);

} // namespace engine::gl
