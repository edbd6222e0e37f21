# Network play in two windows on a virtual X display: the host types its way into the game,
# the guest's window shows the host's screen, the guest's keys move player 2 while the
# host's own player-2 keys do nothing, and once the guest's window closes they work again.
# Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/network.bash"

use_windows "network windows"
host_title="SNORVELS 3 : The Long Chase - join code $code"
guest_title="SNORVELS 3 : The Long Chase - playing player 2"

await_window() {
  for _ in $(seq 1 $((patience * 20))); do $windows there "$1" && return; sleep 0.05; done
  fail "no window titled '$1'"
}
# Waits until the two windows show the same pixels; the host's are then in NAME.
await_same() {
  for _ in $(seq 1 $((patience * 4))); do
    $windows pixels "$host_title" "$work/$1" && $windows pixels "$guest_title" "$work/guest-$1" &&
      cmp -s "$work/$1" "$work/guest-$1" && return
    sleep 0.25
  done
  fail "$1: the guest's window does not show the host's screen"
}
# Waits until the host's window differs from the pixels in BEFORE.
await_change() {
  for _ in $(seq 1 $((patience * 4))); do
    $windows pixels "$host_title" "$work/now" && ! cmp -s "$work/now" "$work/$1" && return
    sleep 0.25
  done
  fail "$2"
}

"$snorvels" --mute --scale 1 --seed 99 --host 0 --no-router --code "$code" > "$work/host.out" 2> "$work/host.err" &
host_pid=$!
started+=("$host_pid")
await_line "$work/host.out" "^listening on port"
port=$(sed -n 's/^listening on port //p' "$work/host.out")
await_window "$host_title"
$windows shown-title "$host_title" || fail "the title window managers show (_NET_WM_NAME) lacks the join code"
$windows move "$host_title" 0 0
"$snorvels" --mute --scale 1 --join "127.0.0.1:$port" --code "$code" 2> "$work/guest.err" &
guest_pid=$!
started+=("$guest_pid")
await_window "$guest_title"
$windows move "$guest_title" 640 500
await_same title.raw

# The host alone goes through the title, story, key overview and options; the guest's keys
# do nothing there.
$windows type "$guest_title" Return
sleep 1
$windows pixels "$host_title" "$work/still.raw"
cmp -s "$work/still.raw" "$work/title.raw" || fail "a guest's key moved the host off its title screen"
$windows type "$host_title" Return Return Return 4 5 Return
await_change title.raw "the host's keys did not start the game"
sleep 1
await_same game.raw

$windows type "$guest_title" a
await_change game.raw "the guest's key did not move player 2"
await_same moved.raw
$windows type "$host_title" Left
sleep 1
$windows pixels "$host_title" "$work/after-host-left.raw"
cmp -s "$work/after-host-left.raw" "$work/moved.raw" || fail "the host's own player-2 key moved player 2 while a guest plays"

$windows close "$guest_title"
await_end "$guest_pid" "the guest's window"
[ "$status" -eq 0 ] || fail "the guest's window ends with status 0 when closed, not $status"
await_line "$work/host.err" "the guest at 127.0.0.1:[0-9]* left"
$windows type "$host_title" Left
await_change moved.raw "the host's player-2 keys do not work again after the guest left"
$windows close "$host_title"
await_end "$host_pid" "the host's window"
[ "$status" -eq 0 ] || fail "the host's window ends with status 0, not $status"
echo "network windows: all passed"
