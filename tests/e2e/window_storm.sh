# Fresh windows on a loaded machine, each on an X server of its own, each sent one close at
# a random moment of its first three seconds by a helper that leaves at once (as the other
# window tests send theirs), must all end with status 0; covered and uncovered at such a
# moment, each must show its whole picture again. The full storm, 48 windows beside 16 busy
# loops, is tools/measure/window_storm.py.
# Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "window storm" Xvfb
storm=$source_dir/tools/measure/window_storm.py
python3 "$storm" "$snorvels" --kind close --sender helper --windows 8 --burners 4 --seed 1 --patience 10 ||
  fail "a close was lost (above)"
python3 "$storm" "$snorvels" --kind cover --windows 8 --burners 4 --seed 2 --patience 10 ||
  fail "a window did not show its picture again (above)"
echo "window storm: all passed"
