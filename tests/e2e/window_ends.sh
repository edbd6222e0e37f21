# The window's ends, on a virtual X display: closing it as a window manager does, SIGTERM and
# SIGINT each end the program with status 0, also right behind a storm of Alt+Enter presses;
# a --scale too large for the screen is refused with the largest that fits; the window asks
# to be no smaller than 640 x 480; a fatal stop shows its text in a message box and ends
# with status 1 once the box is closed or SIGTERM or SIGINT comes, the box gone with it.
# Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"
set -m

needs_x_display "window ends" Xvfb

window_checks() {
  start_xvfb

  window_py=$(dirname "$0")/x_window.py

  start_window() {
    # The display's own libraries (D-Bus, the GL driver) hold memory to the end; under
    # LeakSanitizer that would pass for the program's leak.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute "$@" > "$work/window.out" 2> "$work/window.err" &
    pid=$!
    await_game_window "$work/window.err"
  }

  start_window
  # The icon comes with the picture files, loaded right after the window opens.
  for _ in $(seq 1 $((patience * 20))); do
    python3 "$window_py" icon 64 && break
    sleep 0.05
  done
  python3 "$window_py" icon 64 || fail "the window shows no 64 x 64 icon"
  # Smaller than 640 x 480 the picture would be cropped: the window asks not to be.
  python3 "$window_py" min-size 640 480 || fail "the window does not ask to stay at least 640 x 480"
  python3 "$window_py" close
  await_end "$pid" "closing the window"
  [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status, not 0"

  for signal in TERM INT; do
    start_window
    kill -s "$signal" "$pid"
    await_end "$pid" "SIG$signal to the window"
    [ "$status" -eq 0 ] || fail "SIG$signal ended the windowed program with status $status, not 0"
  done

  # Each change of mode blocks the program for a while on a desktop without a window manager;
  # a storm of presses must not add those up and leave it deaf to SIGTERM or the close.
  for end in TERM close; do
    start_window
    python3 "$window_py" alt-enter 401
    if [ "$end" = close ]; then python3 "$window_py" close; else kill -s TERM "$pid"; fi
    await_end "$pid" "$end behind a storm of Alt+Enter"
    [ "$status" -eq 0 ] || fail "$end behind a storm of Alt+Enter ended the program with status $status, not 0"
  done

  # The screen is 1280 x 1024: a window of scale 2 would not fit with its frame.
  set +e
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute --scale 2 > "$work/scale.out" 2> "$work/scale.err"
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "--scale 2 on a 1280 x 1024 screen ended with status $status, not 2"
  grep -q "the largest that fits is 1" "$work/scale.err" || fail "--scale refused without the largest that fits: $(cat "$work/scale.err")"

  # Started from a launcher there is no terminal: a fatal stop (here no picture files
  # anywhere) shows its text in a box over the window, and the program waits for it.
  lone_snorvels --version > /dev/null  # the copy of the program that finds no pictures
  mkdir "$work/no-pictures"
  # END: how the box goes | the status the program ends with
  for case in "close-box|1" "TERM|1" "INT|1"; do
    IFS='|' read -r end expected <<< "$case"
    (cd "$work/no-pictures" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" SNORVELS_DATA= \
      XDG_DATA_HOME="$work/lone/data-home" XDG_DATA_DIRS="$work/lone/data-dirs" \
      exec "$work/lone/bin/snorvels" --mute > "$work/stop.out" 2> "$work/stop.err") &
    pid=$!
    for _ in $(seq 1 $((patience * 20))); do
      python3 "$window_py" box && break
      kill -0 "$pid" 2>/dev/null || fail "the fatal stop showed no box: $(cat "$work/stop.err")"
      sleep 0.05
    done
    python3 "$window_py" box || fail "the fatal stop's box did not appear"
    # The box waits for its button, or for a stop request: SIGTERM and SIGINT end it too.
    if [ "$end" = close-box ]; then python3 "$window_py" close-box; else kill -s "$end" "$pid"; fi
    await_end "$pid" "$end while the fatal stop's box is open"
    [ "$status" -eq "$expected" ] || fail "$end: the fatal stop ended the program with status $status, not $expected"
    grep -q "File not found" "$work/stop.err" || fail "the fatal stop's text is not on standard error too"
    # The box bears the window's title: no window of that title stays.
    for _ in $(seq 1 $((patience * 20))); do
      python3 "$window_py" || break
      sleep 0.05
    done
    ! python3 "$window_py" || fail "$end: the fatal stop's box stayed after the program ended"
  done

  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
window_checks
echo "window ends: all passed"
