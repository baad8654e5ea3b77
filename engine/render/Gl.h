#pragma once
// The one place the renderer includes GL: OpenGL ES 3.0, which WebGL 2 also offers. The
// desktop build also declares 3.1 (multisampled textures), used where the context offers it.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GLES3/gl31.h>
#endif

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::gl {

struct ProgramSource {
    std::string_view What; // named in the log line when it fails
    const char* Vertex;
    const char* Fragment;
};

// Programs whose shaders are compiling and linking: nothing has been asked of the driver yet,
// so one that compiles on threads of its own (the browser's) works on them all at once while
// the caller does other work.
struct PendingPrograms {
    struct Entry {
        std::string_view What;
        GLuint Vertex = 0, Fragment = 0, Program = 0;
    };
    std::vector<Entry> Entries;
    PendingPrograms() = default;
    PendingPrograms(PendingPrograms&& other) noexcept : Entries(std::move(other.Entries)) { other.Entries.clear(); }
    PendingPrograms& operator=(PendingPrograms&& other) noexcept;
    ~PendingPrograms(); // deletes what was never finished
};
PendingPrograms StartPrograms(std::span<const ProgramSource> sources);
// The linked programs, in order; 0 for one that fails, after one log line naming it. Leaves
// `pending` empty.
std::vector<GLuint> FinishPrograms(PendingPrograms& pending);

// Both steps at once.
std::vector<GLuint> BuildPrograms(std::span<const ProgramSource> sources);

// One program, as above.
GLuint BuildProgram(std::string_view what, const char* vertexSource, const char* fragmentSource);

} // namespace engine::gl
