#!/bin/sh
# Builds the Debian package the way Debian builds its games: compiler and linker flags from
# dpkg-buildflags with all of its hardening (fortified functions, stack protector, full
# RELRO, bind-now), the game alone without tests, then CPack. Runs from any folder:
#   sh dist/build-package.sh BUILD_FOLDER [JOBS]
# and leaves snorvels_VERSION-REVISION_ARCH.deb in BUILD_FOLDER. Two builds of one commit
# give the same .deb byte for byte, wherever the sources and the build folder lie.
set -eu
[ $# -ge 1 ] || { echo "usage: sh dist/build-package.sh BUILD_FOLDER [JOBS]" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Run in the sources, dpkg-buildflags maps their folder to "." in the debug information
# (and __FILE__); the build folder is mapped to a fixed name after it, so that it wins for
# a build folder inside the sources. The binary's build id covers the debug information, so
# without both maps every folder would give another binary.
flags() { (cd "$source_dir" && dpkg-buildflags --get "$1"); }
cxxflags="$(flags CXXFLAGS) $(flags CPPFLAGS) -ffile-prefix-map=$build=build"
ldflags=$(flags LDFLAGS)

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j "$jobs"
cd "$build" && cpack -G DEB
