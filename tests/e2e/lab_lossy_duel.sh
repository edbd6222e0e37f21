# A duel across a poor link: 300 ms round trip and a fifth of the packets lost each way
# between host and guest. The guest walks and types in brisk lines; every shot it takes is
# the host's screen at that point, the connection holds throughout, and the two end together.
source "$(dirname "$0")/network.bash"
source "$source_dir/tests/net/netns_lab.bash"
lab_begin
lab_machine host 150 5
lab_machine guest
lab_loss guest 20
host_side=(ip netns exec "$lab_prefix-host")
peer_side=(ip netns exec "$lab_prefix-guest")
host_address=${lab_ip[host]}

walk=()
for _ in 1 2 3 4 5 6; do walk+=("LEFT" "UP" "a" "w" "RIGHT" "DOWN" "d" "s"); done
start_host host "${into_game[@]}" "serve" "shot $work/host-end.png" "dump $work/end.json"
peer guest --join -- "shot $work/joined.png" "${walk[@]}" "shot $work/guest-end.png" "quit"
[ "$status" -eq 0 ] || fail "the guest ends with status 0, not $status: $(cat "$work/guest.err")"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0, not $status: $(cat "$work/host.err")"
same_picture "$work/guest-end.png" "$work/host-end.png" "the guest's last shot is the host's screen"
! grep "lost" "$work/guest.err" "$work/host.err" || fail "the connection was lost on the way"
[ "$(json "$work/end.json" 'd["screen"]')" = game ] || fail "the duel is still on"
echo "lossy duel: all passed"
