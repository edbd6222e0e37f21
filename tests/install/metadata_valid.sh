# The installed desktop entry and AppStream metadata pass their validators.
source "$(dirname "$0")/common.bash"
for tool in desktop-file-validate appstreamcli; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED: $tool is not installed (apt-get install desktop-file-utils appstream)"
    exit $skipped
  fi
done
install_build
desktop-file-validate "$stage/share/applications/org.snorvels.snorvels.desktop" || fail "desktop-file-validate"
grep -qx 'Categories=Game;ArcadeGame;' "$stage/share/applications/org.snorvels.snorvels.desktop" ||
  fail "the desktop entry is not in Game;ArcadeGame;"
appstreamcli validate --no-net --pedantic "$stage/share/metainfo/org.snorvels.snorvels.metainfo.xml" ||
  fail "appstreamcli validate"
# The metadata names no address but the homepage the build was given, if any: an address
# that does not answer is worse than none.
homepage=$(sed -n 's/^SNORVELS_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")
addresses=$(grep -oE 'https?://[^<"]*' "$stage/share/metainfo/org.snorvels.snorvels.metainfo.xml" | sort -u || true)
for address in $addresses; do
  [ -n "$homepage" ] && [ "${address#"$homepage"}" != "$address" ] ||
    fail "the metadata names $address, which is not under the homepage set (\"$homepage\")"
done
# The manual page renders without a warning (a line it cannot adjust, say) on any terminal
# from 50 to 200 columns wide.
if command -v groff > /dev/null; then
  zcat "$stage/share/man/man6/snorvels.6.gz" > "$work/snorvels.6"
  for width in $(seq 50 200); do
    warnings=$(groff -ww -man -Tutf8 -rLL="${width}n" "$work/snorvels.6" 2>&1 > /dev/null)
    [ -z "$warnings" ] || fail "the manual page at $width columns: $warnings"
  done
else
  echo "manual page warnings: SKIPPED, groff is not installed (apt-get install groff-base)"
fi
version=$("$stage/bin/snorvels" --version)
grep -qF "<release version=\"${version#snorvels }\"" "$stage/share/metainfo/org.snorvels.snorvels.metainfo.xml" ||
  fail "the metadata's release is not the program's version ($version)"
echo "metadata valid: all passed"
