#pragma once
// An invisible GLES 3.0 window with its context current: the in-process render tests draw
// into it and read the pixels back.

#include <GLFW/glfw3.h>

namespace rendertest {

// None when GLFW or the context cannot be had.
inline GLFWwindow* OpenHiddenWindow(int width, int height, const char* title) {
    if (!glfwInit()) return nullptr;
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window) glfwMakeContextCurrent(window);
    return window;
}

} // namespace rendertest
