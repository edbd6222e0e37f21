# The Windows program as a host at home, under Wine, in the network lab: it asks the router
# to forward its port (UPnP, then NAT-PMP), a guest outside joins through it, and the
# forwarding is gone when the host has ended; a host with no router says so
# (tests/e2e/lab_home_router.sh, with the Windows host). Wine's server owns the program's
# sockets, so each network namespace gets a Wine prefix of its own, made there by the
# host's first start in it, whose server then runs in that namespace.
source "$(dirname "$0")/wine.bash"
export SNORVELS_WINE_PREFIXES=$work/wine-prefixes
mkdir "$SNORVELS_WINE_PREFIXES"
end_wine() {
  local prefix
  for prefix in "$SNORVELS_WINE_PREFIXES"/*; do
    [ -d "$prefix" ] && WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
  done
}
SNORVELS_HOST_RUN="bash $source_dir/tests/windows/wine_in_namespace.bash" SNORVELS_HOST_PROGRAM=$exe \
  bash "$source_dir/tests/e2e/lab_home_router.sh" "$snorvels" "$source_dir"
