# Fails when an #include runs against the house's direction (docs/architecture.md):
#   engine <- frame <- data <- game <- ui <- app, with tools beside app.
# Run by ctest (the test "include-direction"): cmake -DSOURCE=<tree> -P cmake/CheckIncludes.cmake
# Each room lists the rooms its files may include; a quoted include of any other room is a fault,
# reported as "file: room -> other room". Platform headers (GL, GLFW, EGL, OpenAL, emscripten)
# belong to the hosts and the backends: engine/host, engine/render, engine/audio/openal. Only the
# hosts, the programs and the tools include engine/host.

if(NOT SOURCE)
  message(FATAL_ERROR "CheckIncludes: pass -DSOURCE=<source tree>")
endif()

set(houseRooms engine frame data game ui tools app web)
set(allowed_engine engine)
set(allowed_frame engine frame)
set(allowed_data engine frame data)
set(allowed_game engine frame data game)
set(allowed_ui engine frame data game ui)
set(allowed_tools engine frame data game ui tools)
set(allowed_app engine frame data game ui tools app)
set(allowed_web engine frame data game ui app web)

set(faults 0)
set(checked 0)
foreach(room IN LISTS houseRooms)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
    ${SOURCE}/${room}/*.h ${SOURCE}/${room}/*.hpp ${SOURCE}/${room}/*.cpp ${SOURCE}/${room}/*.c)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(RELATIVE_PATH rel ${SOURCE} ${file})
    if(NOT rel MATCHES "^engine/(host|render|audio/openal)/")
      file(STRINGS ${file} platform REGEX "^[ \t]*#[ \t]*include[ \t]*<(emscripten|GLFW/|GLES|EGL/|AL/)")
      foreach(line IN LISTS platform)
        message(SEND_ERROR "${rel}: a platform header outside engine/host and the backends: ${line}")
        math(EXPR faults "${faults} + 1")
      endforeach()
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      # The hosts sit on top of the engine: only the hosts, the programs and the tools reach them.
      if(line MATCHES "#[ \t]*include[ \t]*\"engine/host/" AND NOT rel MATCHES "^(engine/host|app|tools|web)/")
        message(SEND_ERROR "${rel}: ${room} -> engine/host: ${line}")
        math(EXPR faults "${faults} + 1")
      endif()
      if(line MATCHES "#[ \t]*include[ \t]*\"([a-z]+)/")
        set(target ${CMAKE_MATCH_1})
        list(FIND houseRooms ${target} isRoom)
        list(FIND allowed_${room} ${target} isAllowed)
        if(NOT isRoom EQUAL -1 AND isAllowed EQUAL -1)
          message(SEND_ERROR "${rel}: ${room} -> ${target}: ${line}")
          math(EXPR faults "${faults} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "CheckIncludes: no sources under ${SOURCE}")
endif()
if(faults GREATER 0)
  message(FATAL_ERROR "CheckIncludes: ${faults} include(s) run the wrong way (docs/architecture.md, section 1)")
endif()
message(STATUS "CheckIncludes: ${checked} files, every include runs down the house")
