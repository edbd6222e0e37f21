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
version=$("$stage/bin/snorvels" --version)
grep -qF "<release version=\"${version#snorvels }\"" "$stage/share/metainfo/org.snorvels.snorvels.metainfo.xml" ||
  fail "the metadata's release is not the program's version ($version)"
echo "metadata valid: all passed"
