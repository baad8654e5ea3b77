// The baseline for the browser's first frame: a bare emscripten GLFW page with a WebGL 2
// context that clears one frame and says when (bench/web_first_frame.mjs).
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>

static void Frame(void) {
    glClearColor(0.53f, 0.76f, 0.92f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EM_ASM(window.firstFrameMs = performance.now());
    emscripten_cancel_main_loop();
}

int main(void) {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    GLFWwindow* window = glfwCreateWindow(360, 640, "bare", NULL, NULL);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
