#!/bin/sh
# Cross-builds the libraries the Windows build links, as static libraries for 64-bit
# Windows, from Debian's own source packages of them (fetched by fetch-sources.sh):
#   sh dist/windows/build-deps.sh CACHE_FOLDER [JOBS]
# installs them into CACHE_FOLDER/prefix (headers, libraries, pkg-config files). Each
# library is fetched and built once: a stamp in CACHE_FOLDER/stamps names the source
# package's version, and a later run skips what its stamp already holds.
set -eu
[ $# -ge 1 ] || { echo "usage: sh dist/windows/build-deps.sh CACHE_FOLDER [JOBS]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$1"
cache=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
prefix=$cache/prefix
stamps=$cache/stamps
work=$cache/work
host=x86_64-w64-mingw32
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$stamps" "$work"

# Debian's source packages, in the order they are built (libpng needs zlib).
packages="zlib libpng1.6 libsdl2 enet libsodium libzstd miniupnpc"
missing=""
for package in $packages; do
  [ -f "$stamps/$package" ] || missing="$missing $package"
done
# nlohmann-json is headers alone, the same for every target: Debian's package of it is
# copied in, with its CMake files, which find the headers beside themselves.
json_version=$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
if [ "$(cat "$stamps/nlohmann-json" 2>/dev/null)" != "$json_version" ]; then
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  mkdir -p "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  echo "$json_version" > "$stamps/nlohmann-json"
fi
[ -z "$missing" ] && exit 0
rm -rf "$cache/sources"
sh "$here/fetch-sources.sh" "$cache" $missing

export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH
build_cmake() {
  src=$1; out=$work/$2; shift 2
  rm -rf "$out"
  cmake -S "$src" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
    -DSNORVELS_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "$@" >"$out.log" 2>&1 &&
    cmake --build "$out" -j "$jobs" >>"$out.log" 2>&1 &&
    cmake --install "$out" >>"$out.log" 2>&1 ||
    { tail -40 "$out.log" >&2; echo "build-deps: $(basename "$out") failed, see $out.log" >&2; exit 1; }
}
source_of() { ls -d "$cache/sources/$1"-*/ | head -1; }
version_of() { sed -n 's/^Version: //p' "$(ls "$cache/sources/$1"_*.dsc | head -1)"; }

for package in $missing; do
  src=$(source_of "$package")
  echo "build-deps: $package $(version_of "$package")"
  case $package in
    zlib)
      # Debian's zlib source leaves out upstream's Windows makefiles; the library is its
      # C files alone.
      mkdir -p "$work/zlib"
      for file in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
                  inflate inftrees trees uncompr zutil; do
        $CC -O2 -c "$src/$file.c" -o "$work/zlib/$file.o"
      done
      rm -f "$prefix/lib/libz.a"
      $AR rcs "$prefix/lib/libz.a" "$work"/zlib/*.o
      cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
      version=$(version_of zlib)
      version=${version#*:}
      printf 'prefix=%s\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
        "$prefix" "${version%%.dfsg*}" > "$prefix/lib/pkgconfig/zlib.pc";;
    libpng1.6)
      build_cmake "$src" libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix";;
    libsdl2)
      build_cmake "$src" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF;;
    enet)
      # ENet's own CMake file builds the library but installs nothing.
      mkdir -p "$work/enet"
      for file in callbacks compress host list packet peer protocol win32; do
        $CC -O2 -I"$src/include" -c "$src/$file.c" -o "$work/enet/$file.o"
      done
      rm -f "$prefix/lib/libenet.a"
      $AR rcs "$prefix/lib/libenet.a" "$work"/enet/*.o
      cp -r "$src/include/enet" "$prefix/include/"
      printf 'prefix=%s\nName: libenet\nDescription: Low-latency UDP networking library\nVersion: %s\nLibs: -L${prefix}/lib -lenet -lws2_32 -lwinmm\nCflags: -I${prefix}/include\n' \
        "$prefix" "$(version_of enet | sed 's/+.*//')" > "$prefix/lib/pkgconfig/libenet.pc";;
    libsodium)
      rm -rf "$work/sodium"
      mkdir -p "$work/sodium"
      # Debian's source package has no configure script of its own: it is made from
      # configure.ac, as Debian's build does.
      (cd "$src" && autoreconf -fi) >"$work/sodium.log" 2>&1 || { tail -40 "$work/sodium.log" >&2; exit 1; }
      (cd "$work/sodium" && "$src/configure" --host=$host --prefix="$prefix" --disable-shared \
          --enable-static --disable-dependency-tracking &&
        make -j "$jobs" && make install) >>"$work/sodium.log" 2>&1 ||
        { tail -40 "$work/sodium.log" >&2; exit 1; }
      # A static libsodium's header must not declare its functions as a DLL's.
      sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DSODIUM_STATIC/' "$prefix/lib/pkgconfig/libsodium.pc";;
    libzstd)
      build_cmake "$src/build/cmake" zstd -DZSTD_BUILD_SHARED=OFF -DZSTD_BUILD_STATIC=ON \
        -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF -DZSTD_MULTITHREAD_SUPPORT=OFF;;
    miniupnpc)
      build_cmake "$src" miniupnpc -DUPNPC_BUILD_SHARED=OFF -DUPNPC_BUILD_STATIC=ON \
        -DUPNPC_BUILD_TESTS=OFF -DUPNPC_BUILD_SAMPLE=OFF
      # The static library's header must not declare its functions as a DLL's; it speaks
      # through Winsock and asks the interfaces through the IP helper.
      sed -i -e 's/^Cflags: \(.*\)$/Cflags: \1 -DMINIUPNP_STATICLIB/' \
        -e 's/^Libs: \(.*\)$/Libs: \1 -lws2_32 -liphlpapi/' "$prefix/lib/pkgconfig/miniupnpc.pc";;
  esac
  version_of "$package" > "$stamps/$package"
done
# What the libraries were built from is not needed again.
rm -rf "$cache/sources" "$work"
