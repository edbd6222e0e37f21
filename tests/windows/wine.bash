# Shared by the tests of the Windows build: run as  bash SCRIPT SNORVELS SOURCE_DIR WINDOWS_BUILD
# from the native build's folder. Each test runs the Windows program under Wine in a Wine
# prefix of its own, made in the test's folder (never the user's ~/.wine) and ended with
# the test; where the Windows build or Wine is missing, or Wine cannot start, the test
# reports itself skipped.
source "$(dirname "$0")/../e2e/common.bash"
windows_build=$3
exe=$windows_build/snorvels.exe
[ -f "$exe" ] || { echo "SKIPPED: no Windows build in $windows_build (make windows)"; exit $skipped; }
command -v wine > /dev/null || { echo "SKIPPED: wine is not installed"; exit $skipped; }

export WINEPREFIX=$work/wine WINEDEBUG=-all
# No installer of Wine's Mono or Gecko is offered: the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="
# The Wine prefix's server ends with the test, after whatever else it ends.
end_wine() {
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
}
trap 'end_wine; end_leftovers' EXIT

# Makes the prefix. Wine takes its display from the start: a test of the window starts its
# X server first.
start_wine() {
  if ! timeout 300 wineboot --init > "$work/wineboot.log" 2>&1; then
    echo "SKIPPED: Wine cannot start here: $(tail -3 "$work/wineboot.log")"
    exit $skipped
  fi
}
