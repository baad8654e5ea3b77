# The content folder the programs run from: the source tree's content/ plus what the build
# brings in (the display font cut to the game's characters, generated sounds). Nothing
# generated is written into the source tree.
set(SCHOOLRUN_BUILD_CONTENT ${PROJECT_BINARY_DIR}/content CACHE INTERNAL "content folder of the build")
set(SCHOOLRUN_CJK_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc CACHE FILEPATH
    "CJK-capable font the game's display font is cut from")
set(SCHOOLRUN_CJK_FACE 2 CACHE STRING "face of SCHOOLRUN_CJK_FONT to cut (2: Noto Sans CJK SC in Debian's collection)")
find_program(SCHOOLRUN_HB_SUBSET hb-subset)

add_custom_target(schoolrun_content ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/content ${SCHOOLRUN_BUILD_CONTENT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SCHOOLRUN_BUILD_CONTENT}/Fonts
  # Older builds shipped the whole 19.5 MB collection here.
  COMMAND ${CMAKE_COMMAND} -E rm -f ${SCHOOLRUN_BUILD_CONTENT}/Fonts/SchoolRunIMPACT.ttc
  COMMENT "Gathering the game's content into ${SCHOOLRUN_BUILD_CONTENT}"
  VERBATIM)

# The display font holds the glyphs the game's texts need and nothing else (about 22 KB
# instead of 19.5 MB): every character of the content's JSON texts, cut from one face of the
# collection. Remade when any JSON file of the content changes.
if(SCHOOLRUN_HB_SUBSET AND EXISTS ${SCHOOLRUN_CJK_FONT})
  file(GLOB_RECURSE content_json CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json)
  set(font_text ${PROJECT_BINARY_DIR}/font-subset/characters.txt)
  set(font_out ${SCHOOLRUN_BUILD_CONTENT}/Fonts/SchoolRunIMPACT.otf)
  add_custom_command(OUTPUT ${font_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/font-subset ${SCHOOLRUN_BUILD_CONTENT}/Fonts
    COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/FontText.cmake ${PROJECT_SOURCE_DIR}/content ${font_text}
    COMMAND ${SCHOOLRUN_HB_SUBSET} --font-file=${SCHOOLRUN_CJK_FONT} --face-index=${SCHOOLRUN_CJK_FACE}
            --text-file=${font_text} --notdef-outline --no-hinting --desubroutinize
            # What stb_truetype never reads: substitutions (and the glyphs only they reach),
            # vertical metrics and origins, baselines; of the positioning only kerning.
            --drop-tables+=GSUB,BASE,VORG,vhea,vmtx,DSIG --layout-features=kern
            # Of the names, the family and full name the font loader matches faces by.
            --name-IDs=1,2,4
            -o ${font_out}
    DEPENDS ${content_json} ${SCHOOLRUN_CJK_FONT} ${PROJECT_SOURCE_DIR}/cmake/FontText.cmake
    COMMENT "Cutting the display font to the game's characters"
    VERBATIM)
  add_custom_target(schoolrun_font ALL DEPENDS ${font_out})
else()
  message(WARNING "hb-subset (libharfbuzz-bin) or ${SCHOOLRUN_CJK_FONT} (fonts-noto-cjk) missing: the build's content has no display font")
  add_custom_target(schoolrun_font)
endif()
# Whatever needs the content (the hosts, the tests) gets the font with it.
add_dependencies(schoolrun_content schoolrun_font)
