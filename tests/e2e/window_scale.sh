# The window's size on a virtual X display of 2560 x 2048: --scale 2 opens it at 1280 x 960,
# and without --scale it takes the largest whole scale that fits the screen with room for a
# frame and a title bar (3: 1920 x 1440). Without Xvfb or xdotool the test reports itself
# skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "window scale" Xvfb xdotool
start_xvfb 2560x2048
window_py=$(dirname "$0")/x_window.py

# The window's size as X has it, "WIDTHxHEIGHT"; empty while there is no window.
window_size() {
  local id geometry
  id=$(xdotool search --name '^SNORVELS 3 : The Long Chase$' 2>/dev/null | head -n 1) || true
  [ -n "$id" ] || return 0
  geometry=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null) || return 0
  eval "$geometry"
  echo "${WIDTH}x${HEIGHT}"
}

for case in "--scale 2:1280x960" ":1920x1440"; do
  flags=${case%%:*}
  wanted=${case#*:}
  # shellcheck disable=SC2086 # the flags are words
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute $flags > "$work/window.out" 2> "$work/window.err" &
  pid=$!
  size=
  for _ in $(seq 1 $((patience * 20))); do
    size=$(window_size)
    [ "$size" = "$wanted" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the window run '$flags' ended at once: $(cat "$work/window.err")"
    sleep 0.05
  done
  [ "$size" = "$wanted" ] || fail "the window of '$flags' is ${size:-not there}, not $wanted"
  python3 "$window_py" close
  await_end "$pid" "closing the window of '$flags'"
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status, not 0"
done
echo "window scale: all passed"
