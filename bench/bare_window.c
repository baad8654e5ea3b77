/* The yardstick for start-up: a bare GLFW program that opens the game's window (540 x 960,
   GLES 3.0 through EGL), presents one cleared frame and quits. With SCHOOLRUN_FIRST_FRAME set
   it prints the wall-clock time of that first presented frame, as the game does. */
#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(void) {
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    GLFWwindow* window = glfwCreateWindow(540, 960, "School Run", NULL, NULL);
    if (!window) return 1;
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    glClearColor(0.19f, 0.30f, 0.47f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    if (getenv("SCHOOLRUN_FIRST_FRAME")) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fprintf(stderr, "first-frame %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    }
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
