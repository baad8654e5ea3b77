# The browser build: Debian's emscripten, plus package files that hand the engine's header-only
# libraries (JSON, maths) to the cross build without exposing the rest of the host's headers.
set(SCHOOLRUN_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "Emscripten's installation")
include(${SCHOOLRUN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# Ours first: emscripten's own FindOpenAL sets variables but no target.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/modules)
set(nlohmann_json_DIR ${CMAKE_CURRENT_LIST_DIR}/packages CACHE PATH "")
set(glm_DIR ${CMAKE_CURRENT_LIST_DIR}/packages CACHE PATH "")
# stb's headers sit alone in their folder; the implementations come from engine_stb.
set(STB_INCLUDE_DIR /usr/include/stb CACHE PATH "")
set(STB_LIBRARY engine_stb CACHE STRING "")
# Emscripten 3.1.6's C++ library has coroutines only under <experimental/coroutine>.
set(CMAKE_CXX_FLAGS_INIT "-isystem ${CMAKE_CURRENT_LIST_DIR}/../compat -Wno-deprecated-experimental-coroutine")
# WebGL 2 is emscripten's GLES 3.0: linked by name, no library file to find.
set(GLES3_LIBRARY "-lGL" CACHE STRING "")
