#!/usr/bin/env bash
# Runs `make test` again and again with busy processes loading every core they get, to find
# the tests that a loaded machine breaks. Prints each run's result and time, then the tally.
#   bash tools/measure/repeat_under_load.sh [RUNS] [BURNERS] [JOBS]
# Without JOBS, make test runs as the README gives it (one job a core).
# Runs from any folder; the runs build and test the checkout this script lies in.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-20}
burners=${2:-8}
jobs=()
[ -n "${3:-}" ] && jobs=(JOBS="$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/under-load.XXXXXX")
load=()
cleanup() {
  for burner in "${load[@]}"; do kill "$burner" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 1 "$burners"); do
  sh -c 'while :; do :; done' &
  load+=($!)
done
passed=0
for run in $(seq 1 "$runs"); do
  start=$(date +%s)
  if make -C "$here" test "${jobs[@]}" > "$work/run.log" 2>&1; then
    passed=$((passed + 1))
    # A test that finds something missing skips itself, which CTest counts as passed.
    skipped=$(grep -c '(Skipped)' "$work/run.log")
    echo "run $run: passed in $(( $(date +%s) - start )) s ($(grep -o '[0-9]*% tests passed, [0-9]* tests failed out of [0-9]*' "$work/run.log" | tail -1), $skipped skipped; load $(cut -d" " -f1 /proc/loadavg))"
  else
    echo "run $run: FAILED in $(( $(date +%s) - start )) s:"
    grep -E '^\s*[0-9]+ - |FAIL' "$work/run.log" | head -20
    cp "$work/run.log" "${TMPDIR:-/tmp}/under-load-failed-run-$run.log"
    echo "  (the whole output: ${TMPDIR:-/tmp}/under-load-failed-run-$run.log)"
  fi
done
echo "$passed of $runs runs of make test passed with $burners busy processes beside them"
[ "$passed" -eq "$runs" ]
