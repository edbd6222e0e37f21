#!/usr/bin/env bash
# What a long key script costs a headless run: the largest resident memory and the wall time
# of runs on scripts of one-key lines (10 MB and 60 MB by default), by /usr/bin/time -v.
# Prints the median of each over the trials.
#   bash tools/measure/measure_script_memory.sh SNORVELS [TRIALS] [MEGABYTES...]
# Runs from any folder (the program finds its picture files beside it).
set -euo pipefail
snorvels=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
trials=${2:-3}
sizes=("${@:3}")
[ ${#sizes[@]} -gt 0 ] || sizes=(10 60)
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/script-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for megabytes in "${sizes[@]}"; do
  python3 -c "import sys; sys.stdout.write('d\n' * ($megabytes * 1000000 // 2))" > "$work/script.txt"
  : > "$work/kilobytes" && : > "$work/seconds"
  for _ in $(seq 1 "$trials"); do
    /usr/bin/time -v "$snorvels" --headless --script "$work/script.txt" > /dev/null 2> "$work/time.txt" ||
      { echo "the run failed:" >&2; tail -5 "$work/time.txt" >&2; exit 1; }
    sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt" >> "$work/kilobytes"
    # Elapsed as [h:]m:s.cc
    sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt" |
      awk -F: '{ s = 0; for (i = 1; i <= NF; ++i) s = s * 60 + $i; print s }' >> "$work/seconds"
  done
  echo "$megabytes MB script ($((megabytes * 500000)) one-key lines), $trials runs:" \
       "largest resident memory median $(median < "$work/kilobytes") kB, wall time median $(median < "$work/seconds") s"
done
