# cmake -P FontText.cmake CONTENT_DIR OUT_FILE
# Every character the game can show, for the font subset: the text of every JSON file of the
# content (the translation table, the prefabs' labels, the configs) and printable ASCII for
# numbers and names made at run time. Structure and keys are ASCII, so they add nothing.
set(content ${CMAKE_ARGV3})
set(out ${CMAKE_ARGV4})
file(GLOB_RECURSE files ${content}/*.json)
list(SORT files)
string(ASCII 32 text)
foreach(code RANGE 33 126)
  string(ASCII ${code} c)
  string(APPEND text "${c}")
endforeach()
string(APPEND text "\n")
foreach(f IN LISTS files)
  file(READ ${f} body)
  string(APPEND text "${body}\n")
endforeach()
file(WRITE ${out}.tmp "${text}")
file(COPY_FILE ${out}.tmp ${out} ONLY_IF_DIFFERENT)
file(REMOVE ${out}.tmp)
