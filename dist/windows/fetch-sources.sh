#!/bin/sh
# Fetches Debian's source packages of the libraries the Windows build links, through apt
# with a source list, package lists and cache of its own: the system's apt configuration is
# neither read for sources nor changed. The deb-src lines are the system's own Debian lines
# (same mirror, same suites, same Signed-By keyring), so apt checks each source package
# against the archive's signed Release files as it checks every binary package.
#   sh dist/windows/fetch-sources.sh CACHE_FOLDER PACKAGE...
# Unpacks each source package into CACHE_FOLDER/sources/ and leaves it there.
set -eu
[ $# -ge 2 ] || { echo "usage: sh dist/windows/fetch-sources.sh CACHE_FOLDER PACKAGE..." >&2; exit 2; }
mkdir -p "$1"
cache=$(cd "$1" && pwd)
shift
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/sources"

# The system's Debian stanzas (deb822 .sources files and one-line .list files), each turned
# into its deb-src twin. Only files apt itself reads count (a ".disabled" file does not).
list=$apt_dir/sources.list.new
: > "$list"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] || continue
  grep -E '^[[:space:]]*deb[[:space:]]' "$file" | grep -E 'debian' |
    sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' >> "$list" || true
done
parts=$apt_dir/sources.list.d
rm -rf "$parts"
mkdir -p "$parts"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  grep -qE '^Signed-By:.*debian-archive-keyring' "$file" || continue
  sed -E 's/^Types:.*/Types: deb-src/' "$file" > "$parts/$(basename "$file")"
done
mv "$list" "$apt_dir/sources.list"
if [ ! -s "$apt_dir/sources.list" ] && [ -z "$(ls "$parts")" ]; then
  echo "fetch-sources: the system's apt sources name no Debian archive to take source packages from" >&2
  exit 1
fi

apt_get() {
  apt-get -q -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts="$parts" \
    -o Dir::State::lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" "$@"
}
apt_get update
cd "$cache/sources"
for package in "$@"; do
  apt_get source "$package"
done
