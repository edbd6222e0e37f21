# The browser page, built with emscripten (emcmake cmake ... ; see `make web`): the game's
# layers over the console's contract, its pads, files and program entry, and the page's
# backend. No window, headless runs, network play (browsers have no UDP), PNG writing,
# tests or tools: the page has no use for them, and their libraries are not there for
# emscripten.
set(SNORVELS_NETWORK OFF CACHE BOOL "" FORCE)
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)

# The program stops by throwing ProgramEnd, so exceptions are caught (emscripten's default
# is not to).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's program rests in its blocking waits (ASYNCIFY) and is called by page.js, once
# per game, through SnorvelsPlay; page.js writes the picture files into its file system.
set(SNORVELS_PAGE_LINK_OPTIONS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE -sEXPORT_NAME=Snorvels -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_SnorvelsPlay -sEXPORTED_RUNTIME_METHODS=ccall,FS -sFORCE_FILESYSTEM
  -sALLOW_MEMORY_GROWTH --no-entry)

# nlohmann-json is headers alone: the host's copy serves, seen through a folder of its own
# so that no other host header gets in.
find_path(SNORVELS_JSON_HEADERS nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_root ${CMAKE_BINARY_DIR}/json-headers)
file(MAKE_DIRECTORY ${json_root})
file(CREATE_LINK ${SNORVELS_JSON_HEADERS}/nlohmann ${json_root}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${json_root})

set(SNORVELS_DATA_FROM_BINARY .)
include(cmake/layers.cmake)
add_subdirectory(console)
add_subdirectory(world)
add_subdirectory(present)
add_subdirectory(screens)
add_subdirectory(game)
add_subdirectory(computer)
