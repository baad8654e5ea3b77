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
    char text[1024] = {};
    glGetShaderInfoLog(shader, sizeof text, nullptr, text);
    Log::Error("renderer: the " + std::string(what) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + text);
    return false;
}

} // namespace

std::vector<GLuint> BuildPrograms(std::span<const ProgramSource> sources) {
    struct Pending {
        GLuint Vertex = 0, Fragment = 0, Program = 0;
    };
    std::vector<Pending> pending;
    pending.reserve(sources.size());
    for (const ProgramSource& s : sources) {
        Pending p;
        p.Vertex = StartCompile(GL_VERTEX_SHADER, s.Vertex);
        p.Fragment = StartCompile(GL_FRAGMENT_SHADER, s.Fragment);
        p.Program = glCreateProgram();
        glAttachShader(p.Program, p.Vertex);
        glAttachShader(p.Program, p.Fragment);
        glLinkProgram(p.Program);
        pending.push_back(p);
    }
    std::vector<GLuint> programs;
    programs.reserve(sources.size());
    for (size_t i = 0; i < pending.size(); ++i) {
        const Pending& p = pending[i];
        const std::string_view what = sources[i].What;
        // Both shaders are asked, so that each broken one has its line.
        const bool vertex = Compiled(what, GL_VERTEX_SHADER, p.Vertex);
        const bool fragment = Compiled(what, GL_FRAGMENT_SHADER, p.Fragment);
        GLint linked = 0;
        if (vertex && fragment) {
            glGetProgramiv(p.Program, GL_LINK_STATUS, &linked);
            if (!linked) {
                char text[1024] = {};
                glGetProgramInfoLog(p.Program, sizeof text, nullptr, text);
                Log::Error("renderer: the " + std::string(what) + " program does not link: " + text);
            }
        }
        glDeleteShader(p.Vertex);
        glDeleteShader(p.Fragment);
        if (!linked) {
            glDeleteProgram(p.Program);
            programs.push_back(0);
        } else {
            programs.push_back(p.Program);
        }
    }
    return programs;
}

GLuint BuildProgram(std::string_view what, const char* vertexSource, const char* fragmentSource) {
    const ProgramSource source{what, vertexSource, fragmentSource};
    return BuildPrograms(std::span(&source, 1)).front();
}

} // namespace engine::gl
