#!/usr/bin/env bash
# A wrong include, planted: the build refuses to compile it and the include check names it.
#   planted_includes.sh SOURCE_DIR COMPILER LAYER_ROOT
set -u
source_dir=$1 compiler=$2 layer_root=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/planted-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# compiles LIBRARY INCLUDE MESSAGE: one include compiled as a source of LIBRARY fails with MESSAGE.
compiles() {
  printf '#include %s\n' "$2" > "$work/planted.cpp"
  if "$compiler" -std=c++20 -fsyntax-only -I "$layer_root/$1-forbidden" -I "$layer_root/$1" \
      "$work/planted.cpp" 2> "$work/compiler.txt"; then
    fail "$1 compiles #include $2"
  elif ! grep -qF -- "$3" "$work/compiler.txt"; then
    fail "$1 with #include $2 fails, but not with '$3': $(head -3 "$work/compiler.txt")"
  fi
}
compiles snorvels_headless '"console/sdl/sdl_backend.h"' "No such file"
compiles snorvels_console '"console/net/net_host.h"' "No such file"
compiles snorvels_console '<enet/enet.h>' "ENet is not for snorvels_console"
compiles snorvels_sdl '<zstd.h>' "zstd is not for snorvels_sdl"
compiles snorvels_world '<SDL2/SDL.h>' "SDL is not for snorvels_world"
compiles snorvels_headless '<png.h>' "libpng is not for snorvels_headless"
compiles snorvels_game '"computer/computer.h"' "No such file"
compiles snorvels_computer '"screens/title_screen.h"' "No such file"

# The same plants in a copy of the sources, for the include check.
for folder in console world present screens game computer; do cp -r "$source_dir/$folder" "$work/$folder"; done
echo '#include "console/sdl/sdl_keys.h"' >> "$work/console/headless/key_script.cpp"
echo '#include <enet/enet.h>' >> "$work/console/screen.cpp"
echo '#include "console/headless/headless_backend.h"' >> "$work/console/text.cpp"
echo '#include "console/sdl/sdl_backend.h"' >> "$work/console/net/host_console.cpp"
echo '#include <SDL.h>' >> "$work/console/pads/pad_input.cpp"
echo '#include "computer/decisions.h"' >> "$work/game/game_loop.cpp"
echo '#include "console/sdl/sdl_backend.h"' >> "$work/computer/decisions.cpp"
mkdir "$work/console/stray" && touch "$work/console/stray/stray.cpp"
python3 "$source_dir/tests/layers/check_includes.py" "$work" > "$work/check.txt"; status=$?
[ $status -eq 1 ] || fail "the include check ends with 1 on planted includes, not $status"
while IFS= read -r expected; do
  grep -qF -- "$expected" "$work/check.txt" || fail "the include check does not say: $expected"
done <<'EXPECTED'
console/headless/key_script.cpp:
console/headless/ may not include console/sdl/
console/screen.cpp:
only console/net/ includes ENet
console/ may not include console/headless/
console/net/ may not include console/sdl/
only console/sdl/ includes SDL
game/ may not include computer/
computer/ may not include console/sdl/
console/stray/: a district the include check does not know
8 wrong includes
EXPECTED
if [ $failures -gt 0 ]; then
  cat "$work/check.txt"
  exit 1
fi
echo "planted includes: all refused"
