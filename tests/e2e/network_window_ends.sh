# A windowed guest whose game ends (the host ends it, the host vanishes, the host does not
# answer a wrong code) shows why in a box over its window, for a player started from a launcher with
# no terminal, and ends once the box is closed: with status 0 when the game ended, 1 when
# it never got in. The reason is on standard error too. Without Xvfb the test reports
# itself skipped.
source "$(dirname "$0")/network.bash"

use_windows "network window ends"
# The only window on this display: the title starts so whether or not the guest got in.
guest_title="SNORVELS 3 : The Long Chase"

# Waits for the box over the guest's window, closes it and waits for the guest to end.
close_box() {  # close_box GUEST-PID WHAT
  for _ in $(seq 1 $((patience * 20))); do
    $windows box "$guest_title" && break
    kill -0 "$1" 2>/dev/null || fail "$2: the guest ended without a box: $(cat "$work/guest.err")"
    sleep 0.05
  done
  $windows box "$guest_title" || fail "$2: no box over the guest's window"
  kill -0 "$1" 2>/dev/null || fail "$2: the guest did not wait for its box to be closed"
  $windows close-box "$guest_title"
  await_end "$1" "$2: closing the box"
}

# CASE: how the host goes | the guest's code | its status | what it says
for case in "TERM|$code|0|the host has ended the game" \
            "-|K7MQ-2X9R-TB4X|1|is the join code right"; do
  IFS='|' read -r signal with expected reason <<< "$case"
  start_host host "${into_game[@]}" "serve"
  "$snorvels" --mute --scale 1 --join "127.0.0.1:$port" --code "$with" 2> "$work/guest.err" &
  guest=$!
  started+=("$guest")
  if [ "$signal" != - ]; then
    await_line "$work/host.err" "a guest joined from"
    for _ in $(seq 1 $((patience * 20))); do $windows there "$guest_title" && break; sleep 0.05; done
    $windows there "$guest_title" || fail "$signal: the guest's window did not appear"
    ! $windows box "$guest_title" || fail "$signal: a box stood over the window while the game went on"
    kill -s "$signal" "$host_pid"
  fi
  close_box "$guest" "$reason"
  [ "$status" -eq "$expected" ] || fail "$reason: the guest ended with status $status, not $expected"
  grep -q "$reason" "$work/guest.err" || fail "$reason: not on standard error: $(cat "$work/guest.err")"
  kill -KILL "$host_pid" 2>/dev/null || true
  wait "$host_pid" 2>/dev/null || true
done
# A host that vanishes does not end the game: the guest's window says it waits for the
# host, over the last picture, and the guest tries to join again until the player closes it.
start_host host "${into_game[@]}" "serve"
"$snorvels" --mute --scale 1 --join "127.0.0.1:$port" --code "$code" 2> "$work/guest.err" &
guest=$!
started+=("$guest")
await_line "$work/host.err" "a guest joined from"
for _ in $(seq 1 $((patience * 20))); do $windows there "$guest_title" && break; sleep 0.05; done
$windows pixels "$guest_title" "$work/before.raw"
kill -KILL "$host_pid"
await_line "$work/guest.err" "the connection to the host was lost; joining again"
for _ in $(seq 1 $((patience * 20))); do
  $windows pixels "$guest_title" "$work/waiting.raw"
  cmp -s "$work/before.raw" "$work/waiting.raw" || break
  sleep 0.05
done
! cmp -s "$work/before.raw" "$work/waiting.raw" || fail "the window shows that it waits for the host"
! $windows box "$guest_title" || fail "no end box while the guest joins again"
$windows close "$guest_title"
await_end "$guest" "closing the waiting guest's window"
[ "$status" -eq 0 ] || fail "the player closing the waiting window ends it with status 0, not $status"
echo "network window ends: all passed"
