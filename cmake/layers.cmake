# The program's layers as libraries: game -> screens -> present -> world -> console.
#
# Every library sees the headers of its own folder and of the folders below it, and no
# others: its include root is a folder of links made here, one link per folder it may see.
# An include against the arrows (world/ including present/, console/ including anything of
# the game) therefore fails to compile. tests/layers checks the same rule on the sources.

set(SNORVELS_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

# The warnings every target of ours is built with.
function(snorvels_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
  if(SNORVELS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# snorvels_include_root(NAME SEES folder...): a folder of links to the given source folders.
function(snorvels_include_root name)
  cmake_parse_arguments(arg "" "" "SEES" ${ARGN})
  set(root ${SNORVELS_LAYER_ROOT}/${name})
  file(GLOB old_links ${root}/*)
  if(old_links)
    file(REMOVE ${old_links})
  endif()
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${arg_SEES})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# snorvels_layer(TARGET SEES folder... SOURCES file...): a static library whose sources see
# only the named folders' headers.
function(snorvels_layer target)
  cmake_parse_arguments(arg "" "" "SEES;SOURCES" ${ARGN})
  snorvels_include_root(${target} SEES ${arg_SEES})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${SNORVELS_LAYER_ROOT}/${target})
  snorvels_warnings(${target})
endfunction()
