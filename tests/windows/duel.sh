# Network play between the two systems' programs: the loopback duel of the end-to-end tests
# (the Windows guest's last shot is the Linux host's screen, its tones the host's), once with
# the Windows program as the guest and once as the host.
source "$(dirname "$0")/wine.bash"
start_wine
duel=$source_dir/tests/e2e/network_duel.sh
SNORVELS_PEER_RUN=wine SNORVELS_PEER_PROGRAM=$exe bash "$duel" "$snorvels" "$source_dir" ||
  fail "a Linux host with a Windows guest"
SNORVELS_HOST_RUN=wine SNORVELS_HOST_PROGRAM=$exe bash "$duel" "$snorvels" "$source_dir" ||
  fail "a Windows host with a Linux guest"
echo "windows duel: all passed"
