# The console's font table, made from the drawings in art/font/ by cmake/font_table.cmake: a
# script rather than a program of ours, so a cross-compiled build makes it just the same.
# Included by the folder whose library compiles it (a custom command's output belongs to the
# targets of its own folder); SNORVELS_FONT_TABLE names the made source.
set(SNORVELS_FONT_TABLE ${CMAKE_BINARY_DIR}/generated/font8x16_table.cpp)
file(GLOB SNORVELS_FONT_DRAWINGS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/art/font/*.txt)
add_custom_command(
  OUTPUT ${SNORVELS_FONT_TABLE}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/art/font -DOUTPUT=${SNORVELS_FONT_TABLE}
          -P ${PROJECT_SOURCE_DIR}/cmake/font_table.cmake
  DEPENDS ${SNORVELS_FONT_DRAWINGS} ${PROJECT_SOURCE_DIR}/cmake/font_table.cmake
  COMMENT "Making the font table from art/font/"
  VERBATIM)
