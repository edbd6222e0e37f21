# Watchers over the loopback address: they see the host's screen when they join and every
# change after, while a guest plays; a watcher's wait is in real seconds, and what a watcher
# sends is only waits and shots. The two watchers shoot again and again until the host ends
# the game, which ends them with status 0; the test waits until their shots show the screen
# the guest left, however long a loaded machine takes, rather than for a fixed time.
source "$(dirname "$0")/network.bash"

start_host host "${into_game[@]}" "shot $work/before.png" "serve" "shot $work/after.png" "serve"
watchers=()
for watcher in one two; do
  again=()
  for _ in $(seq 1 3000); do again+=("wait 0.1" "shot $work/$watcher-after.png"); done
  start_peer "$watcher" --watch -- "wait 0.5" "shot $work/$watcher-before.png" "${again[@]}"
  watchers+=("$peer_pid")
done
await_line "$work/host.err" "a watcher joined from" 2
await_file "$work/one-before.png"
await_file "$work/two-before.png"
# A watcher whose script runs out ends with status 0 while the host plays on.
peer brief --watch -- "wait 0.2" "shot $work/brief.png"
[ "$status" -eq 0 ] || fail "a watcher ends with status 0 when its script ends, not $status: $(cat "$work/brief.err")"
same_picture "$work/brief.png" "$work/before.png" "a watcher that comes and goes sees the host's screen"

peer guest --join -- "LEFT" "UP UP" "a w" "shot $work/guest.png" "quit"
[ "$status" -eq 0 ] || fail "the guest ends with status 0, not $status: $(cat "$work/guest.err")"
await_file "$work/after.png"
for watcher in one two; do
  await_same_picture "$work/$watcher-after.png" "$work/after.png" "watcher $watcher sees what the guest did"
done
# The host still serves; a guest that leaves at once lets it end, and its watchers with it.
peer last --join -- "quit"
[ "$status" -eq 0 ] || fail "the last guest ends with status 0, not $status: $(cat "$work/last.err")"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0, not $status: $(cat "$work/host.err")"
for watcher in one two; do
  await_end "${watchers[0]}" "watcher $watcher"
  watchers=("${watchers[@]:1}")
  [ "$status" -eq 0 ] || fail "watcher $watcher ends with status 0 when the host ends, not $status"
  grep -q "the host has ended the game" "$work/$watcher.err" || fail "watcher $watcher says why: $(cat "$work/$watcher.err")"
  same_picture "$work/$watcher-before.png" "$work/before.png" "watcher $watcher sees the host's screen on joining"
done
same_picture "$work/guest.png" "$work/after.png" "the guest's shot is the host's screen"
! cmp -s "$work/before.png" "$work/after.png" || fail "the guest's keys changed the host's screen"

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
