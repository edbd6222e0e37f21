# The Debian package: installs under /usr, depends on the runtime packages of what it links,
# and lintian finds no error in it.
source "$(dirname "$0")/common.bash"
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (apt-get install dpkg-dev lintian)"
    exit $skipped
  fi
done
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" > "$work/cpack.log" || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$work"/snorvels_*.deb)
version=$("$build/snorvels" --version)
[ "$(dpkg-deb -f "$deb" Version)" = "${version#snorvels }-1" ] || fail "the package is not version ${version#snorvels }-1"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libpng16-16; do
  [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' && fail "the package holds files outside /usr"
# Unpacked anywhere, the program in games/ finds the picture files in share/snorvels.
dpkg-deb -x "$deb" "$work/unpacked"
mkdir "$work/elsewhere" "$work/empty"
(cd "$work/elsewhere" && printf 'dump title.json\n' |
  env -u SNORVELS_DATA XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/empty" \
    "$work/unpacked/usr/games/snorvels" --headless --script -) || fail "the unpacked program ended with status $?"
grep -q '"screen": *"title"' "$work/elsewhere/title.json" || fail "the unpacked program did not reach the title"
lintian --fail-on error "$deb" 2>&1 | tee "$work/lintian.log" || fail "lintian finds errors"
echo "debian package: all passed"
