/*
 * Builds GL programs in two steps. StartPrograms issues all compiles and links without asking for
 * results, since asking can make the caller wait; FinishPrograms then reads the status, logs
 * failures and hands over the linked programs. In between, PendingPrograms owns the GL names and
 * deletes them if they are never finished, so it must be destroyed while the context is current.
 */
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace engine::gl {
namespace {

GLuint StartCompile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

bool Compiled(std::string_view what, GLenum type, GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    // Zeroed, so the text is an empty string if GL writes nothing; longer logs are cut to fit.
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    Log::Error("renderer: the " + std::string(what) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + text);
    return false;
}

} // namespace

PendingPrograms& PendingPrograms::operator=(PendingPrograms&& other) noexcept {
    if (this != &other) {
        // Takes over the programs held so far and deletes them when this block ends.
        PendingPrograms dropped(std::move(*this));
        Entries = std::move(other.Entries);
        // A moved-from vector has no promised content, and leftover entries would be deleted
        // twice.
        other.Entries.clear();
    }
    return *this;
}

PendingPrograms::~PendingPrograms() {
    for (const Entry& e : Entries) {
        glDeleteShader(e.Vertex);
        glDeleteShader(e.Fragment);
        glDeleteProgram(e.Program);
    }
}

PendingPrograms StartPrograms(std::span<const ProgramSource> sources) {
    PendingPrograms pending;
    pending.Entries.reserve(sources.size());
    for (const ProgramSource& s : sources) {
        PendingPrograms::Entry e;
        // Only a view is kept, so the name's text must live until FinishPrograms has run.
        e.What = s.What;
        e.Vertex = StartCompile(GL_VERTEX_SHADER, s.Vertex);
        e.Fragment = StartCompile(GL_FRAGMENT_SHADER, s.Fragment);
        e.Program = glCreateProgram();
        glAttachShader(e.Program, e.Vertex);
        glAttachShader(e.Program, e.Fragment);
        // Linking is requested even if a compile failed; FinishPrograms finds that out.
        glLinkProgram(e.Program);
        pending.Entries.push_back(e);
    }
    return pending;
}

std::vector<GLuint> FinishPrograms(PendingPrograms& pending) {
    std::vector<GLuint> programs;
    programs.reserve(pending.Entries.size());
    for (const PendingPrograms::Entry& e : pending.Entries) {
        // Both shaders are asked, so that each broken one has its line.
        const bool vertex = Compiled(e.What, GL_VERTEX_SHADER, e.Vertex);
        const bool fragment = Compiled(e.What, GL_FRAGMENT_SHADER, e.Fragment);
        // Stays 0 when a shader failed, so the program is deleted without a second, less useful
        // log line.
        GLint linked = 0;
        if (vertex && fragment) {
            glGetProgramiv(e.Program, GL_LINK_STATUS, &linked);
            if (!linked) {
                char text[1024] = {};
                glGetProgramInfoLog(e.Program, sizeof text, nullptr, text);
                Log::Error("renderer: the " + std::string(e.What) + " program does not link: " + text);
            }
        }
        // A shader still attached is only marked for deletion and goes with its program, so linked
        // programs keep working.
        glDeleteShader(e.Vertex);
        glDeleteShader(e.Fragment);
        if (!linked) glDeleteProgram(e.Program);
        programs.push_back(linked ? e.Program : 0);
    }
    // Without this the destructor would delete the programs just returned.
    pending.Entries.clear();
    return programs;
}

std::vector<GLuint> BuildPrograms(std::span<const ProgramSource> sources) {
    PendingPrograms pending = StartPrograms(sources);
    return FinishPrograms(pending);
}

GLuint BuildProgram(std::string_view what, const char* vertexSource, const char* fragmentSource) {
    const ProgramSource source{what, vertexSource, fragmentSource};
    // One source yields exactly one entry, 0 on failure, so front() has something to return.
    return BuildPrograms(std::span(&source, 1)).front();
}

} // namespace engine::gl
