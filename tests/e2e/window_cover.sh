# A covered window shows its picture again once uncovered, though the picture does not
# change: covers closed, moved away and hidden, and the window itself hidden and shown.
# Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "window cover" Xvfb
start_xvfb

ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute --scale 1 > "$work/window.out" 2>&1 &
pid=$!
await_game_window "$work/window.out"
python3 "$(dirname "$0")/window_cover.py"
kill -0 "$pid" 2>/dev/null || fail "the window run ended while covered: $(cat "$work/window.out")"
echo "window cover: all passed"
