# Debian's mingw-w64 for 64-bit Windows, in its posix threads build (std::thread and
# std::mutex need it). Libraries and headers are looked for only in the cross-built
# dependencies' folder (SNORVELS_WINDOWS_PREFIX), programs only on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix)
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix)
# Passed on to try_compile's projects, which the libraries' configure checks make.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SNORVELS_WINDOWS_PREFIX)
set(CMAKE_FIND_ROOT_PATH ${SNORVELS_WINDOWS_PREFIX} /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads the dependencies' own files alone, and names what a static library
# needs besides (SDL's Windows libraries, Winsock).
set(ENV{PKG_CONFIG_LIBDIR} ${SNORVELS_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)
