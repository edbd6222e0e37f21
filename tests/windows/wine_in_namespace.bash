# Runs a Windows program under Wine in the Wine prefix of the network namespace it is run
# in (one folder each under SNORVELS_WINE_PREFIXES), so that Wine's server, which owns the
# program's sockets, runs in the same namespace as the program.
#   bash wine_in_namespace.bash PROGRAM.exe ARGUMENT...
namespace=$(ip netns identify 2>/dev/null)
export WINEPREFIX=$SNORVELS_WINE_PREFIXES/${namespace:-default}
exec wine "$@"
