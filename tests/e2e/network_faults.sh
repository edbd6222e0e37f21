# Faults over the loopback address: a guest that vanishes mid-game leaves the host's game
# running, and a new guest joins with the same code to play on (with its pad, this time); a
# host that vanishes leaves its guest trying to join again.
source "$(dirname "$0")/network.bash"

# Waits of 10 ms keep a guest busy until it is stopped, however slowly the test gets to it.
busy=()
for _ in $(seq 1 30000); do busy+=("wait 0.01"); done

start_host host "${into_game[@]}" "serve" "dump $work/after-vanish.json" "shot $work/after-vanish.png" \
  "serve" "dump $work/end.json" "shot $work/end.png"
start_peer first --join -- "LEFT" "a" "shot $work/first.png" "${busy[@]}"
await_file "$work/first.png"
kill -KILL "$peer_pid" || fail "the first guest ended before it was stopped: $(cat "$work/first.err")"
# The host keeps the vanished guest's place, for it to come back; a guest of another run
# takes it over, and the vanished one's visit ends there.
await_line "$work/host.err" "lost the connection to the guest at 127.0.0.1:[0-9]*; player 2's place is kept"

# It walks with its pad: whichever pad a guest presses, the host makes it player 2's.
peer second --join -- "shot $work/rejoined.png" "PAD1-LEFT" "shot $work/second.png" "quit"
[ "$status" -eq 0 ] || fail "the guest that rejoins ends with status 0, not $status: $(cat "$work/second.err")"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0, not $status: $(cat "$work/host.err")"
same_picture "$work/rejoined.png" "$work/after-vanish.png" "the game went on where the vanished guest left it"
same_picture "$work/second.png" "$work/end.png" "the guest that rejoined plays on"
[ "$(json "$work/after-vanish.json" 'd["screen"], d["players"][1]["x"]')" = "game 15" ] ||
  fail "the first guest's keys moved player 2: $(json "$work/after-vanish.json" 'd["players"][1]')"
[ "$(json "$work/end.json" 'd["players"][1]["x"]')" = 14 ] || fail "the second guest's pad moved player 2 on"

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
