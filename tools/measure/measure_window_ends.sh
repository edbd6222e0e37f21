#!/usr/bin/env bash
# How long the window takes to end after SIGTERM, on a virtual X display without a window
# manager: while idle, and right behind a storm of Alt+Enter presses (each change of mode
# blocks there for a while). Prints the median and the largest of each, in milliseconds.
#   bash tools/measure/measure_window_ends.sh SNORVELS [TRIALS] [PRESSES] [FLAG...]
# Runs from any folder (the program finds its picture files beside it). Needs Xvfb and python3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
snorvels=$1
trials=${2:-15}
presses=${3:-401}
extra=("${@:4}")  # more flags for the program, e.g. --fullscreen
window_py=$here/../../tests/e2e/x_window.py
work=$(mktemp -d)
xvfb=
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$here/xvfb.bash"
start_xvfb

now_ms() { date +%s%3N; }

# One trial: start the window, optionally press, send SIGTERM, time the end.
trial() {
  local storm=$1
  "$snorvels" --mute "${extra[@]}" > /dev/null 2>&1 &
  pid=$!
  until python3 "$window_py"; do sleep 0.05; done
  [ "$storm" -eq 0 ] || python3 "$window_py" alt-enter "$presses"
  local start
  start=$(now_ms)
  kill -s TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
  wait "$pid" 2>/dev/null || true
  pid=
  echo $(($(now_ms) - start))
}

report() {
  python3 -c "import statistics,sys; v=[int(x) for x in sys.argv[2:]]; print(f'{sys.argv[1]}: median {statistics.median(v):.0f} ms, largest {max(v)} ms over {len(v)} trials')" "$@"
}

idle=() storm=()
for _ in $(seq 1 "$trials"); do
  idle+=("$(trial 0)")
  storm+=("$(trial 1)")
done
report "SIGTERM while idle" "${idle[@]}"
report "SIGTERM behind $presses Alt+Enter presses" "${storm[@]}"
