#!/usr/bin/env bash
# A measuring script runs from any folder: called by a relative path from a folder of its
# own, it still finds its helpers (tools/measure/xvfb.bash, tests/e2e/x_window.py, tools/measure/sweep_gaps.py)
# and the program its picture files.
#   run_anywhere.sh SNORVELS SOURCE_DIR
set -u
snorvels=$1 source_dir=$2
command -v Xvfb > /dev/null || { echo "SKIPPED: no Xvfb"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tools-anywhere.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
tools=$(python3 -c 'import os, sys; print(os.path.relpath(sys.argv[1]))' "$source_dir/tools")
if ! bash "$tools/measure/measure_window_ends.sh" "$snorvels" 1 1 > out.txt 2>&1; then
  echo "FAIL: tools/measure/measure_window_ends.sh by a relative path from another folder:"; cat out.txt; exit 1
fi
grep -q "SIGTERM while idle: median" out.txt || { echo "FAIL: no figure:"; cat out.txt; exit 1; }
# The sweep recording changes into the program's folder before it looks for its helpers.
if command -v pulseaudio > /dev/null && command -v parecord > /dev/null && command -v xdotool > /dev/null; then
  # SDL's disk driver: what is tried here is the finding of helpers, not a busy sound server.
  if ! DRIVER=disk bash "$tools/measure/record_sweep.sh" "$snorvels" 1 > sweep.txt 2>&1; then
    echo "FAIL: tools/measure/record_sweep.sh by a relative path from another folder:"; cat sweep.txt; exit 1
  fi
  grep -q "silent runs inside a sweep" sweep.txt || { echo "FAIL: no figure:"; cat sweep.txt; exit 1; }
else
  echo "record_sweep.sh not tried: no PulseAudio, parecord or xdotool"
fi
echo "measuring scripts run from any folder: passed"
