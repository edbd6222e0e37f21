# Two watchers over the loopback address: they see the host's screen when they join and
# every change after, while a guest plays; a watcher's wait is in real seconds, and what a
# watcher sends is only waits and shots. The watchers' second shot comes 8 real seconds
# after they joined, long after the guest (a second or so) has played and left.
source "$(dirname "$0")/network.bash"

start_host host "${into_game[@]}" "shot $work/before.png" "serve" "shot $work/after.png" "serve"
for watcher in one two; do
  start_peer "$watcher" --watch -- "wait 0.5" "shot $work/$watcher-before.png" "wait 8" "shot $work/$watcher-after.png"
  watchers+=("$peer_pid")
done
await_line "$work/host.err" "a watcher joined from" 2
await_file "$work/one-before.png"
await_file "$work/two-before.png"
peer guest --join -- "LEFT" "UP UP" "a w" "shot $work/guest.png" "quit"
[ "$status" -eq 0 ] || fail "the guest ends with status 0, not $status: $(cat "$work/guest.err")"
for run in "${watchers[@]}"; do
  await_end "$run" "a watcher"
  [ "$status" -eq 0 ] || fail "a watcher ends with status 0 when its script ends, not $status"
done
# The host still serves; a guest that leaves at once lets it end.
peer last --join -- "quit"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0, not $status: $(cat "$work/host.err")"
for watcher in one two; do
  same_picture "$work/$watcher-before.png" "$work/before.png" "watcher $watcher sees the host's screen on joining"
  same_picture "$work/$watcher-after.png" "$work/after.png" "watcher $watcher sees what the guest did"
done
same_picture "$work/guest.png" "$work/after.png" "the guest's shot is the host's screen"

# A watcher's script holds no keys, a guest's no dump or serve.
for refused in "--watch|d|a watcher's script holds only wait and shot" \
               "--join|dump $work/x.json|a guest's script holds only keys, wait, shot and quit" \
               "--join|serve|a guest's script holds only keys, wait, shot and quit"; do
  IFS='|' read -r role line message <<< "$refused"
  peer refused "$role" -- "$line"
  [ "$status" -eq 2 ] || fail "$role with '$line' is refused with status 2, not $status"
  grep -q "script line 1: $message" "$work/refused.err" || fail "it names the line: $(cat "$work/refused.err")"
done
echo "network watchers: all passed"
