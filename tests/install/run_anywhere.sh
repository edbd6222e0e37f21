# An install holds everything a desktop and a distribution expect, and its program finds its
# picture files from any folder, also after the whole install has been moved.
source "$(dirname "$0")/common.bash"
install_build

expected=(
  bin/snorvels
  share/snorvels/PLAATJES.ZV share/snorvels/PLAATJE2.ZV share/snorvels/POP1.ZV share/snorvels/POP2.ZV
  share/snorvels/CHARSET.ZV
  share/applications/org.snorvels.snorvels.desktop
  share/metainfo/org.snorvels.snorvels.metainfo.xml
  share/man/man6/snorvels.6.gz
  share/doc/snorvels/README.md share/doc/snorvels/LICENSE
)
for size in 16 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x$size/apps/snorvels.png"); done
for file in "${expected[@]}"; do
  [ -f "$stage/$file" ] || fail "the install lacks $file"
done
[ -x "$stage/bin/snorvels" ] || fail "bin/snorvels is not executable"
for size in 16 32 48 64 128 256; do
  python3 - "$stage/share/icons/hicolor/${size}x$size/apps/snorvels.png" "$size" <<'PY' || fail "the ${size}px icon"
import struct, sys
data = open(sys.argv[1], "rb").read()
width, height = struct.unpack(">II", data[16:24])
sys.exit(0 if data[:8] == b"\x89PNG\r\n\x1a\n" and width == height == int(sys.argv[2]) else 1)
PY
done
zcat "$stage/share/man/man6/snorvels.6.gz" | grep '^\.TH SNORVELS 6' > /dev/null || fail "the manual page is not a section 6 page"

# Headless from another folder, with nothing in the environment that points at the data.
mkdir "$work/elsewhere" "$work/empty"
printf '%s\n' "dump title.json" "shot title.png" > "$work/elsewhere/title.txt"
run_title() {
  local program=$1
  (cd "$work/elsewhere" && rm -f title.json title.png &&
    env -u SNORVELS_DATA XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/empty" \
      "$program" --headless --script title.txt --seed 1) || fail "$program from another folder ended with status $?"
  python3 -c "import json,sys; sys.exit(json.load(open(sys.argv[1]))['screen'] != 'title')" \
    "$work/elsewhere/title.json" || fail "$program: the dump is not of the title screen"
  cmp -s "$work/elsewhere/title.png" "$work/reference.png" || fail "$program: the title differs from the build's"
}
(cd "$build" && printf 'shot %s\n' "$work/reference.png" | ./snorvels --headless --script - --seed 1) ||
  fail "the build's own run"
run_title "$stage/bin/snorvels"

# The whole install moved elsewhere still finds its pictures beside its bin folder.
mv "$work/stage" "$work/moved"
run_title "$work/moved/usr/bin/snorvels"
echo "run anywhere: all passed"
