#!/bin/bash
# How long `make play` takes to build from a fresh clone, on two cores, for each commit named
# (default: HEAD). Each commit is unpacked into a temporary folder and built ROUNDS times from
# an empty build folder; the game is started without a display, so it stops at once after
# the build. Prints every time and the median per commit, in seconds.
#
#   tools/measure/measure-play-build.sh [-r ROUNDS] [COMMIT ...]
set -euo pipefail
rounds=3
if [ "${1:-}" = -r ]; then rounds=$2; shift 2; fi
[ $# -gt 0 ] || set -- HEAD
repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for commit in "$@"; do
  mkdir "$work/$commit"
  git -C "$repo" archive "$commit" | tar -x -C "$work/$commit"
done
for round in $(seq 1 "$rounds"); do
  for commit in "$@"; do  # interleaved, so a change in the machine's load hits every commit
    rm -rf "$work/$commit/build"
    start=$(date +%s.%N)
    (cd "$work/$commit" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= \
      taskset -c 0,1 make play JOBS=2 > "$work/$commit.log" 2>&1) || true
    [ -x "$work/$commit/build/snorvels" ] || { echo "$commit: the build failed, see below" >&2; tail "$work/$commit.log" >&2; exit 1; }
    echo "$commit $round $(echo "$(date +%s.%N) - $start" | bc)" | tee -a "$work/times"
  done
done
for commit in "$@"; do
  grep "^$commit " "$work/times" | awk '{print $3}' | sort -n |
    awk -v c="$commit" '{t[NR] = $1} END {printf "%s median %.1f s of %d\n", c, (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), NR}'
done
