# The Debian package, built as `make package` builds it, twice: from the sources and from a
# copy of them elsewhere, each into a build folder of its own. Both .deb files are the same
# byte for byte; the package installs under /usr, keeps its data where Debian keeps games',
# carries the hardening Debian gives its games, depends on the runtime packages of what it
# links, and lintian finds no error and no hardening hint in it.
source "$(dirname "$0")/common.bash"
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-buildflags lintian readelf; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (apt-get install dpkg-dev lintian)"
    exit $skipped
  fi
done
jobs=${SNORVELS_PACKAGE_JOBS:-4}
# A parallel build's last lines name only the target that stopped; the cause stands where
# the first error is. A failed build's whole log is kept outside the test's folder.
build_package() {
  sh "$1/dist/build-package.sh" "$2" "$jobs" > "$2.log" 2>&1 && return
  local kept
  kept=$(mktemp "${TMPDIR:-/tmp}/snorvels-package-build.XXXXXX.log")
  cp "$2.log" "$kept"
  fail "building the package in $2 failed; the first error:" \
    "$(grep -n -m 3 -E 'error|Error [0-9]|No space left|Killed|cannot|fatal' "$2.log" || echo '(none found)')" \
    $'\n'"the last lines: $(tail -20 "$2.log")"$'\n'"the whole log: $kept"
}
mkdir "$work/sources"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/sources" -xf -
build_package "$source_dir" "$work/one"
build_package "$work/sources" "$work/two"
deb=$(ls "$work"/one/snorvels_*.deb)
cmp "$deb" "$work"/two/snorvels_*.deb || fail "two builds of the same sources give different packages"
echo "two builds give the same package"

version=$("$build/snorvels" --version)
[ "$(dpkg-deb -f "$deb" Version)" = "${version#snorvels }-1" ] || fail "the package is not version ${version#snorvels }-1"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libpng16-16; do
  [[ $depends == *"$package"* ]] || fail "the package does not depend on $package: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/files.txt"
grep -v -e '^\./$' -e '^\./usr/' "$work/files.txt" && fail "the package holds files outside /usr"
for name in PLAATJES.ZV PLAATJE2.ZV POP1.ZV POP2.ZV CHARSET.ZV; do
  grep -qx "./usr/share/games/snorvels/$name" "$work/files.txt" || fail "$name is not in /usr/share/games/snorvels"
done
grep '^\./usr/share/snorvels' "$work/files.txt" && fail "picture files in /usr/share/snorvels as well"
# Every date in the package is the changelog's.
release=$(dpkg-parsechangelog -l "$source_dir/dist/changelog" -STimestamp)
dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --numeric-owner -f - > "$work/dates.txt"
grep -v " $(date -u -d "@$release" '+%Y-%m-%d %H:%M:%S') " "$work/dates.txt" && fail "files not dated $release"

# Unpacked anywhere, the program in games/ finds the picture files in share/games/snorvels.
dpkg-deb -x "$deb" "$work/unpacked"
mkdir "$work/elsewhere" "$work/empty"
(cd "$work/elsewhere" && printf 'dump title.json\n' |
  env -u SNORVELS_DATA XDG_DATA_HOME="$work/empty" XDG_DATA_DIRS="$work/empty" \
    "$work/unpacked/usr/games/snorvels" --headless --script -) || fail "the unpacked program ended with status $?"
grep -q '"screen": *"title"' "$work/elsewhere/title.json" || fail "the unpacked program did not reach the title"

# The README and the changelog compressed as Debian does: gzip -9n, no name, no date.
doc=$work/unpacked/usr/share/doc/snorvels
[ -e "$doc/README.md" ] && fail "the README is not compressed"
for pair in "README.md.gz:$source_dir/README.md" "changelog.Debian.gz:$source_dir/dist/changelog"; do
  packed=$doc/${pair%%:*}
  [ -f "$packed" ] || fail "no ${pair%%:*} in /usr/share/doc/snorvels"
  gzip -dc "$packed" | cmp - "${pair#*:}" || fail "${pair%%:*} does not hold ${pair#*:}"
  gzip -dc "$packed" | gzip -9n | cmp - "$packed" || fail "${pair%%:*} is not compressed by gzip -9n"
done

# Hardening: full RELRO (bind-now), stack protector, fortified functions.
binary=$work/unpacked/usr/games/snorvels
readelf -lW "$binary" > "$work/segments.txt"
readelf -dW "$binary" > "$work/dynamic.txt"
readelf --dyn-syms -W "$binary" > "$work/symbols.txt"
grep -q GNU_RELRO "$work/segments.txt" || fail "no RELRO"
grep -q 'FLAGS.*NOW' "$work/dynamic.txt" || fail "no bind-now (only partial RELRO)"
grep -q '__stack_chk_fail' "$work/symbols.txt" || fail "no stack protector"
grep -qE '__[a-z]+_chk' "$work/symbols.txt" || fail "no fortified functions"
lintian -I --fail-on error "$deb" > "$work/lintian.log" 2>&1 || fail "lintian finds errors: $(cat "$work/lintian.log")"
cat "$work/lintian.log"
grep hardening- "$work/lintian.log" && fail "lintian finds hardening missing"
echo "debian package: all passed"
