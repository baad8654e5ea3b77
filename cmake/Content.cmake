# The content folder the programs run from: the source tree's content/ plus what the build
# brings in (the display font from Debian's package, generated sounds). Nothing generated is
# written into the source tree.
set(SCHOOLRUN_BUILD_CONTENT ${PROJECT_BINARY_DIR}/content CACHE INTERNAL "content folder of the build")
set(SCHOOLRUN_CJK_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc CACHE FILEPATH
    "CJK-capable font shipped as the game's display font")

add_custom_target(schoolrun_content ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/content ${SCHOOLRUN_BUILD_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SCHOOLRUN_BUILD_CONTENT}/Fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SCHOOLRUN_CJK_FONT} ${SCHOOLRUN_BUILD_CONTENT}/Fonts/SchoolRunIMPACT.ttc
  COMMENT "Gathering the game's content into ${SCHOOLRUN_BUILD_CONTENT}"
  VERBATIM)
