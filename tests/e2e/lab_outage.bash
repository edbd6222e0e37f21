# Shared by the outage tests: the guest's link goes dead for $outage seconds in the middle of
# its script. The guest notices within seconds and says so, joins again by itself soon after
# the link is back (whether or not the host has given the old connection up by then), goes on
# with the line that had not finished, and the host, which kept player 2's place, runs each
# of the guest's lines exactly once.
source "$(dirname "$0")/network.bash"
source "$source_dir/tests/net/netns_lab.bash"
lab_begin
# A round trip of 100 ms keeps the guest's lines going well past the moment the link is cut.
lab_machine host 50 0
lab_machine guest
host_side=(ip netns exec "$lab_prefix-host")
peer_side=(ip netns exec "$lab_prefix-guest")
host_address=${lab_ip[host]}

start_host host "${into_game[@]}" "serve" "shot $work/host-end.png" "dump $work/end.json"
pause=()
for _ in $(seq 1 40); do pause+=("wait 0.01"); done
start_peer guest --join -- "LEFT" "shot $work/before.png" "UP" "${pause[@]}" "shot $work/guest-end.png" "quit"
guest=$peer_pid
await_file "$work/before.png"
lab_cut guest
cut_at=$(date +%s.%N)
await_line "$work/guest.err" "the connection to the host was lost; joining again"
noticed=$(date +%s.%N)
sleep "$(python3 -c "print(max(0, $cut_at + $outage - $noticed))")"
lab_mend guest
mended=$(date +%s.%N)
await_line "$work/guest.err" "joined the host again; playing on"
back=$(python3 -c "print(f'{$(date +%s.%N) - $mended:.2f}')")
took=$(python3 -c "print(f'{$noticed - $cut_at:.2f}')")
echo "outage of $outage s: the guest noticed after $took s, was back $back s after the link"
# A host silent for a second and a half is taken for lost (ENet by itself takes 8 to 12 s).
python3 -c "import sys; sys.exit(0 if $took < 5 else 1)" || fail "the guest noticed the dead link only after $took s"
# It tries afresh every second, not only once ENet has given the old connection up (some
# seconds more): well within a few seconds of the link even on a loaded machine.
python3 -c "import sys; sys.exit(0 if $back < 3 else 1)" || fail "the guest came back $back s after the link, not within 3 s"
await_end "$guest" "the guest after a $outage s outage"
[ "$status" -eq 0 ] || fail "the guest rides out $outage s and ends with status 0, not $status: $(cat "$work/guest.err")"
grep -q "joined the host again; playing on" "$work/guest.err" || fail "the guest says it is back: $(cat "$work/guest.err")"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0, not $status: $(cat "$work/host.err")"
grep -q "the guest joined again from" "$work/host.err" || fail "the host says the guest is back: $(cat "$work/host.err")"
same_picture "$work/guest-end.png" "$work/host-end.png" "the guest's last shot is the host's screen"
[ "$(json "$work/end.json" 'd["players"][1]["x"], d["players"][1]["y"]')" = "16 19" ] ||
  fail "each of the guest's steps ran once: $(json "$work/end.json" 'd["players"][1]')"
echo "outage of $outage s: all passed"
