# Faults over the loopback address: a guest that vanishes mid-game leaves the host's game
# running, and player 2's place waits for it: a guest of another run is told a guest plays
# already, while a watcher still comes and sees the game where the vanished guest left it.
# Before that a guest walks with its pad: whichever pad a guest presses, the host makes it
# player 2's. A host that vanishes leaves its guest trying to join again.
source "$(dirname "$0")/network.bash"

# Waits of 10 ms keep a guest busy until it is stopped, however slowly the test gets to it.
busy=()
for _ in $(seq 1 30000); do busy+=("wait 0.01"); done

start_host host "${into_game[@]}" "serve" "dump $work/padded.json" "serve"
# "a" turns player 2 to the left, and the pad's left then walks it.
peer padded --join -- "a" "PAD1-LEFT" "quit"
[ "$status" -eq 0 ] || fail "the guest with the pad ends with status 0, not $status: $(cat "$work/padded.err")"
await_file "$work/padded.json"
[ "$(json "$work/padded.json" 'd["screen"], d["players"][1]["x"]')" = "game 15" ] ||
  fail "the guest's pad did not move player 2: $(json "$work/padded.json" 'd["players"][1]')"

start_peer first --join -- "a" "shot $work/first.png" "${busy[@]}"
await_file "$work/first.png"
kill -KILL "$peer_pid" || fail "the first guest ended before it was stopped: $(cat "$work/first.err")"
await_line "$work/host.err" "lost the connection to the guest at 127.0.0.1:[0-9]*; player 2's place is kept"
peer second --join -- "shot $work/never.png"
[ "$status" -eq 1 ] || fail "a guest of another run takes the vanished guest's place: status $status"
grep -q "the host has a guest already; --watch to watch" "$work/second.err" ||
  fail "the second guest is told why: $(cat "$work/second.err")"
[ ! -e "$work/never.png" ] || fail "the refused guest saw the game"
peer watcher --watch -- "shot $work/watched.png"
[ "$status" -eq 0 ] || fail "the watcher ends with status 0, not $status: $(cat "$work/watcher.err")"
same_picture "$work/watched.png" "$work/first.png" "the game waits where the vanished guest left it"
kill -TERM "$host_pid"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0 on SIGTERM, not $status: $(cat "$work/host.err")"

# The host goes without a word: its guest notices within seconds, says so, and goes on
# trying to join again.
start_host lost "${into_game[@]}" "serve"
start_peer stranded --join -- "LEFT" "shot $work/stranded.png" "${busy[@]}"
stranded=$peer_pid
await_file "$work/stranded.png"
kill -KILL "$host_pid" || fail "the host ended before it was stopped: $(cat "$work/lost.err")"
await_line "$work/stranded.err" "the connection to the host was lost; joining again with the same code"
kill -0 "$stranded" 2> /dev/null || fail "the guest of a vanished host goes on trying: $(cat "$work/stranded.err")"
echo "network faults: all passed"
