#include <string>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace engine::gl {
namespace {

GLuint Compile(std::string_view what, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        Log::Error("renderer: the " + std::string(what) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                   " shader does not compile: " + text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GLuint BuildProgram(std::string_view what, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = Compile(what, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(what, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char text[1024] = {};
        glGetProgramInfoLog(program, sizeof text, nullptr, text);
        Log::Error("renderer: the " + std::string(what) + " program does not link: " + text);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

} // namespace engine::gl
