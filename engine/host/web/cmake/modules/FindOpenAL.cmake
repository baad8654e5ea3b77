# Emscripten's OpenAL is a JavaScript library over Web Audio: headers in the sysroot, -lopenal.
set(OPENAL_FOUND TRUE)
if(NOT TARGET OpenAL::OpenAL)
  add_library(OpenAL::OpenAL INTERFACE IMPORTED)
  set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
endif()
