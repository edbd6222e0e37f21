# The program's layers as libraries: game -> screens -> present -> world -> console, and
# inside console/ its districts, each a library of its own.
#
# Every library sees the headers of its own folder and of the folders below it, and no
# others: its include root is a folder of links made here, one link per folder it may see.
# An include against the arrows (world/ including present/, console/ including anything of
# the game) therefore fails to compile. tests/layers checks the same rule on the sources.

set(SNORVELS_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)
# Where the console's districts differ between systems, each has one small file per
# platform, named for it: file_system_posix.cpp, file_system_windows.cpp.
if(WIN32)
  set(SNORVELS_PLATFORM windows)
else()
  set(SNORVELS_PLATFORM posix)
endif()

# The warnings every target of ours is built with.
function(snorvels_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
  if(SNORVELS_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# snorvels_include_root(NAME SEES folder...): a folder of links to the given source folders.
# A folder with districts of its own (console/) is seen without them: only its own headers
# are linked, and each district it may see is named on its own ("console/net").
function(snorvels_include_root name)
  cmake_parse_arguments(arg "" "" "SEES" ${ARGN})
  set(root ${SNORVELS_LAYER_ROOT}/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${arg_SEES})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(GLOB districts LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/${folder}/*/CMakeLists.txt)
    if(districts)
      file(MAKE_DIRECTORY ${root}/${folder})
      file(GLOB headers ${CMAKE_SOURCE_DIR}/${folder}/*.h)
      foreach(header ${headers})
        get_filename_component(header_name ${header} NAME)
        file(CREATE_LINK ${header} ${root}/${folder}/${header_name} SYMBOLIC)
      endforeach()
    else()
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
endfunction()

# The platform's libraries, each by the headers that open it: "NAME|header|header...".
set(SNORVELS_PLATFORM_LIBRARIES
  "SDL|SDL.h|SDL2/SDL.h"
  "ENet|enet/enet.h"
  "libsodium|sodium.h"
  "zstd|zstd.h"
  "miniupnpc|miniupnpc/miniupnpc.h|miniupnpc/upnpcommands.h|miniupnpc/upnperrors.h"
  "libnatpmp|natpmp.h"
  "libpng|png.h"
  "libpulse|pulse/pulseaudio.h|pulse/simple.h"
  "nlohmann-json|nlohmann/json.hpp"
  "emscripten|emscripten.h")

# snorvels_forbidden_headers(NAME ALLOWS library...): a folder, searched before the system's,
# that holds a header of each platform library not allowed, which stops the compilation with
# the rule. So an include of ENet outside the network district fails to compile even though
# the system's own header is there for anyone.
function(snorvels_forbidden_headers name)
  cmake_parse_arguments(arg "" "" "ALLOWS" ${ARGN})
  set(folder ${SNORVELS_LAYER_ROOT}/${name}-forbidden)
  file(REMOVE_RECURSE ${folder})
  foreach(entry ${SNORVELS_PLATFORM_LIBRARIES})
    string(REPLACE "|" ";" fields "${entry}")
    list(POP_FRONT fields library)
    if(library IN_LIST arg_ALLOWS)
      continue()
    endif()
    foreach(header ${fields})
      file(WRITE ${folder}/${header}
        "#error \"${library} is not for ${name}: its CMakeLists.txt says what it may see\"\n")
    endforeach()
  endforeach()
endfunction()

# snorvels_layer(TARGET SEES folder... [ALLOWS library...] SOURCES file...): a static library
# whose sources see only the named folders' headers and only the named platform libraries.
function(snorvels_layer target)
  cmake_parse_arguments(arg "" "" "SEES;ALLOWS;SOURCES" ${ARGN})
  snorvels_include_root(${target} SEES ${arg_SEES})
  snorvels_forbidden_headers(${target} ALLOWS ${arg_ALLOWS})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${SNORVELS_LAYER_ROOT}/${target})
  target_include_directories(${target} BEFORE PRIVATE ${SNORVELS_LAYER_ROOT}/${target}-forbidden)
  snorvels_warnings(${target})
endfunction()
