# Shared by the network-play scripts: a headless host in the background on a port the
# system picks, and its guests and watchers, all on the loopback address. Every process
# started here ends with the test.
source "$(dirname "$0")/common.bash"

code=K7MQ-2X9R-TB4W
# Where the host and its peers run and how a peer reaches the host: here, over the loopback
# address; a test on a network of its own (tests/net/netns_lab.bash) sets these to its machines.
host_side=()
peer_side=()
host_address=127.0.0.1
# The host's and the peers' program: this build's, unless another system's build is to
# play one side (the Windows program under Wine: SNORVELS_HOST_RUN="wine", and the program
# in SNORVELS_HOST_PROGRAM; the same for the peers).
host_program=("$snorvels")
peer_program=("$snorvels")
[ -z "${SNORVELS_HOST_PROGRAM:-}" ] || host_program=(${SNORVELS_HOST_RUN:-} "$SNORVELS_HOST_PROGRAM")
[ -z "${SNORVELS_PEER_PROGRAM:-}" ] || peer_program=(${SNORVELS_PEER_RUN:-} "$SNORVELS_PEER_PROGRAM")
# Tests on this machine's own networks leave its router alone.
host_flags=(--no-router)
# Every wait here is for a condition (a line in a process's output, a file written, a run
# ended), never for a stretch of real time; the limit is generous, for a machine loaded
# many times over and a build under the sanitizers, as it only counts when a run is stuck.
patience=120
started=()
end_network() {
  for run in "${started[@]}"; do kill -KILL "$run" 2>/dev/null || true; done
  end_leftovers
}
trap end_network EXIT

# start_host NAME SCRIPT-LINE...: the host in the background; sets host_pid and port.
start_host() {
  local name=$1
  shift
  printf '%s\n' "$@" > "$work/$name.txt"
  "${host_side[@]}" "${host_program[@]}" --headless --script "$work/$name.txt" --seed 99 --host 0 "${host_flags[@]}" --code "$code" \
    --tone-log "$work/$name-tones.log" > "$work/$name.out" 2> "$work/$name.err" &
  host_pid=$!
  started+=("$host_pid")
  port=
  for _ in $(seq 1 $((patience * 20))); do
    # The host opens its output file itself, perhaps after this first look: until then
    # there is no port to read, which under `set -e` must not end the test.
    port=$(sed -n 's/^listening on port //p' "$work/$name.out" 2>/dev/null) || true
    [ -n "$port" ] && grep -q "^join code: $code$" "$work/$name.out" 2>/dev/null && return
    kill -0 "$host_pid" 2>/dev/null || fail "the host ended before it listened: $(cat "$work/$name.err")"
    sleep 0.05
  done
  fail "the host did not say its port and code"
}

# peer NAME --join|--watch [CODE] -- SCRIPT-LINE...: runs a guest or watcher to its end;
# sets status. Its standard error is in NAME.err.
peer() {
  local name=$1 role=$2 with=$code
  shift 2
  if [ "$1" != -- ]; then with=$1; shift; fi
  shift
  printf '%s\n' "$@" > "$work/$name.txt"
  set +e
  timeout $((patience * 2)) "${peer_side[@]}" "${peer_program[@]}" --headless --script "$work/$name.txt" "$role" "$host_address:$port" --code "$with" \
    --tone-log "$work/$name-tones.log" 2> "$work/$name.err"
  status=$?
  set -e
}

# start_peer NAME --join|--watch -- SCRIPT-LINE...: the same in the background; sets peer_pid.
start_peer() {
  local name=$1 role=$2
  shift 3
  printf '%s\n' "$@" > "$work/$name.txt"
  "${peer_side[@]}" "${peer_program[@]}" --headless --script "$work/$name.txt" "$role" "$host_address:$port" --code "$code" \
    2> "$work/$name.err" &
  peer_pid=$!
  started+=("$peer_pid")
}

# Waits until FILE holds a line matching PATTERN at least COUNT times.
await_line() {
  local file=$1 pattern=$2 count=${3:-1}
  for _ in $(seq 1 $((patience * 20))); do
    [ "$(grep -c -- "$pattern" "$file" 2>/dev/null)" -ge "$count" ] && return
    sleep 0.05
  done
  fail "no '$pattern' in $file: $(cat "$file")"
}

await_file() {
  for _ in $(seq 1 $((patience * 20))); do
    [ -e "$1" ] && return
    sleep 0.05
  done
  fail "$1 was never written"
}

# Waits until the picture A has been written the same as B (a watcher shoots again and
# again until it has seen the host's screen come to rest).
await_same_picture() {  # await_same_picture A B WHAT
  for _ in $(seq 1 $((patience * 20))); do
    cmp -s "$1" "$2" && return
    sleep 0.05
  done
  fail "$3: $(basename "$1") and $(basename "$2") differ"
}

same_picture() {  # same_picture A B WHAT
  cmp -s "$1" "$2" || fail "$3: $(basename "$1") and $(basename "$2") differ"
}

# The lines of the built-in building's game up to the game screen.
into_game=("ENTER ENTER ENTER" "4 5" "ENTER")

# use_windows NAME: the test plays in windows on a virtual display of its own, which ends with
# the test; without Xvfb the test reports itself skipped. The display's own libraries hold
# memory to the end, which under LeakSanitizer would pass for the program's leak.
use_windows() {
  if ! command -v Xvfb > /dev/null; then
    echo "$1: SKIPPED, Xvfb is not installed (apt-get install xvfb)"
    exit "$skipped"
  fi
  xvfb=
  trap end_windows EXIT
  start_xvfb
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
  windows="python3 $(dirname "${BASH_SOURCE[0]}")/net_windows.py"
}
end_windows() {
  end_network
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
