#!/usr/bin/env bash
# How long `make windows` takes on a 2-core machine (cores 0 and 1, two jobs): cold, with a
# cache folder and a build folder of its own (the libraries fetched and cross-built from
# Debian's source packages, then the program, its zip and installer), and warm, run again
# over both; the native build's picture files are made first and not counted. Prints each
# run and the medians.
#   bash tools/measure/measure_windows_build.sh [RUNS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/measure-windows-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
make -s -C "$source_dir" pictures > /dev/null

seconds() { local start=$1; echo "$(( $(date +%s%N) - start ))" | awk '{printf "%.1f", $1 / 1e9}'; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
deps=() program=() warm=()
for run in $(seq 1 "$runs"); do
  cache=$work/deps-$run build=$work/build-$run
  start=$(date +%s%N)
  taskset -c 0,1 sh "$source_dir/dist/windows/build-deps.sh" "$cache" 2 > "$work/deps-$run.log" 2>&1
  deps+=("$(seconds "$start")")
  start=$(date +%s%N)
  taskset -c 0,1 make -s -C "$source_dir" windows WINDOWS_DEPS="$cache" WINDOWS_BUILD="$build" JOBS=2 \
    > "$work/program-$run.log" 2>&1
  program+=("$(seconds "$start")")
  start=$(date +%s%N)
  taskset -c 0,1 make -s -C "$source_dir" windows WINDOWS_DEPS="$cache" WINDOWS_BUILD="$build" JOBS=2 \
    > "$work/warm-$run.log" 2>&1
  warm+=("$(seconds "$start")")
  echo "run $run: libraries ${deps[-1]} s, program, zip and installer ${program[-1]} s, warm again ${warm[-1]} s"
  rm -rf "$cache" "$build"
done
echo "median of $runs: libraries $(printf '%s\n' "${deps[@]}" | median) s," \
  "program $(printf '%s\n' "${program[@]}" | median) s, warm $(printf '%s\n' "${warm[@]}" | median) s"
