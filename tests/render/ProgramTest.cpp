// Programs built together (every shader compiled and every program linked before any is
// asked how it went): each good one links whatever its neighbours do, and each broken one is
// 0 with one log line naming it and what failed.

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Gl.h"
#include "tests/render/GameRun.h"
#include "tests/render/HiddenWindow.h"

namespace {

using namespace engine;

const char* GoodVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
out vec2 vUv;
void main() { vUv = aPosition.xy; gl_Position = vec4(aPosition, 1.0); }
)";
const char* GoodFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 0.0, 1.0); }
)";
const char* BrokenShader = R"(#version 300 es
void main() { this is not GLSL; }
)";
// Compiles, but reads a varying of another type than the vertex shader writes.
const char* MismatchedFragment = R"(#version 300 es
precision mediump float;
in vec3 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vUv, 1.0); }
)";

TEST(Programs, EachGoodOneLinksAndEachBrokenOneIsNamedOnce) {
    if (!rendertest::HaveDisplay()) GTEST_SKIP() << "no X display and no xvfb-run";
    GLFWwindow* window = rendertest::OpenHiddenWindow(64, 64, "program test");
    ASSERT_TRUE(window);
    struct Program {
        const char* What;
        const char* Vertex;
        const char* Fragment;
        const char* Failure; // the log line's words, or none for a good program
    };
    struct Case {
        const char* Name;
        std::vector<Program> Programs;
    } cases[] = {
        {"all good", {{"first", GoodVertex, GoodFragment, nullptr}, {"second", GoodVertex, GoodFragment, nullptr}}},
        {"a broken fragment shader between good ones",
         {{"first", GoodVertex, GoodFragment, nullptr},
          {"middle", GoodVertex, BrokenShader, "the middle fragment shader does not compile"},
          {"last", GoodVertex, GoodFragment, nullptr}}},
        {"a broken vertex shader first",
         {{"first", BrokenShader, GoodFragment, "the first vertex shader does not compile"},
          {"second", GoodVertex, GoodFragment, nullptr}}},
        {"shaders that do not link", {{"pair", GoodVertex, MismatchedFragment, "the pair program does not link"},
                                      {"other", GoodVertex, GoodFragment, nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<gl::ProgramSource> sources;
        for (const Program& p : c.Programs) sources.push_back({p.What, p.Vertex, p.Fragment});
        LogCapture log;
        const std::vector<GLuint> built = gl::BuildPrograms(sources);
        ASSERT_EQ(built.size(), c.Programs.size());
        int failures = 0;
        for (size_t i = 0; i < built.size(); ++i) {
            const Program& p = c.Programs[i];
            SCOPED_TRACE(p.What);
            if (p.Failure) {
                ++failures;
                EXPECT_EQ(built[i], 0u);
                EXPECT_TRUE(log.Contains(p.Failure));
            } else {
                ASSERT_NE(built[i], 0u);
                EXPECT_TRUE(glIsProgram(built[i]));
                GLint linked = 0;
                glGetProgramiv(built[i], GL_LINK_STATUS, &linked);
                EXPECT_TRUE(linked);
                glDeleteProgram(built[i]);
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Error), failures);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
}

} // namespace
