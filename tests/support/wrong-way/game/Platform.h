#pragma once
// Level code with a platform header: the include check must refuse it.
#include <GLFW/glfw3.h>
