#!/usr/bin/env bash
# CPU and wake-ups of network play while nobody presses a key, beside the local game: the
# title screen of a window with no network, of a host alone, and of a host with a window
# guest joined on the loopback address (host and guest counted apart). The windows open on
# an Xvfb display of their own and are --mute, so a sound card's wake-ups do not hide those
# of the network.
#   tools/measure/measure_net_idle.sh BUILD_DIR [SECONDS] [RUNS]
# Prints, per case and process, the median over RUNS of the CPU used (per cent of one core,
# all threads) and of the wake-ups per second (voluntary context switches of all threads).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: measure_net_idle.sh BUILD_DIR [SECONDS] [RUNS]}" && pwd)
seconds=${2:-10}
runs=${3:-3}
work=$(mktemp -d)
pids=()
xvfb=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source "$here/xvfb.bash"
start_xvfb
tick=$(getconf CLK_TCK)
code=K7MQ-2X9R-TB4W

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() { cat /proc/"$1"/task/*/status | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}'; }

# measure NAME PID...: one sample per process into $work/NAME-INDEX.
measure() {
  local name=$1
  shift
  local before=() woken=()
  for p in "$@"; do before+=("$(cpu_ticks "$p")"); woken+=("$(switches "$p")"); done
  sleep "$seconds"
  local i=0
  for p in "$@"; do
    python3 -c "import sys; t, w, s, k = map(float, sys.argv[1:]); print(f'{100 * t / k / s:.3f} {w / s:.1f}')" \
      "$(( $(cpu_ticks "$p") - before[i] ))" "$(( $(switches "$p") - woken[i] ))" "$seconds" "$tick" \
      >> "$work/$name-$i"
    i=$((i + 1))
  done
}

start() {  # start LOG ARGS...: a window program in the background; sets started
  local log=$1
  shift
  (cd "$build" && exec ./snorvels --mute "$@" > "$work/$log.out" 2> "$work/$log.err") &
  started=$!
  pids+=("$started")
}

await_port() {
  for _ in $(seq 1 400); do
    port=$(sed -n 's/^listening on port //p' "$work/$1.out" 2>/dev/null)
    [ -n "$port" ] && return
    sleep 0.05
  done
  echo "the host did not listen: $(cat "$work/$1.err")" >&2
  exit 1
}

for run in $(seq 1 "$runs"); do
  start local; local_pid=$started
  sleep 1
  measure local "$local_pid"
  kill "$local_pid"

  start alone --host 0 --no-router --code "$code"; alone_pid=$started
  await_port alone
  sleep 1
  measure alone "$alone_pid"
  kill "$alone_pid"

  start host --host 0 --no-router --code "$code"; host_pid=$started
  await_port host
  start guest --join "127.0.0.1:$port" --code "$code"; guest_pid=$started
  sleep 2
  measure joined "$host_pid" "$guest_pid"
  kill "$guest_pid" "$host_pid"
  sleep 0.5
done

median() { sort -n -k"$2" "$1" | awk -v k="$2" '{v[NR] = $k} END {print v[int((NR + 1) / 2)]}'; }
report() {  # report LABEL FILE
  printf '%-38s %7s %% of a core %7s wake-ups/s\n' "$1" "$(median "$2" 1)" "$(median "$2" 2)"
}
echo "title screen, nobody at the keys, median of $runs runs of ${seconds}s:"
report "local game (no network)" "$work/local-0"
report "host, nobody joined" "$work/alone-0"
report "host, a guest joined" "$work/joined-0"
report "guest window" "$work/joined-1"
