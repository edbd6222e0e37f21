# The window shows exactly the frames a headless run of the same keys shoots: the title, the
# screens after it and the game, in whole-screen changes and in small ones (a step, the
# inventory's frame), at scale 1 and, after the window is made larger and then full screen
# (Alt+Enter), at scale 2 centred between black bars. Without Xvfb the test reports itself
# skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "window pixels" Xvfb
start_xvfb
check=$(dirname "$0")/window_pixels.py

# Each step: the keys, then what the window must show. The options make the Roamers and Tips
# wait 100 s a step, so the window's real clock cannot move them before the headless shot.
steps=(
  "-"
  "ENTER"
  "ENTER"
  "ENTER"
  "7 1 0 0 ENTER 8 1 0 0 ENTER"
  "4"
  "d"
  "\`"
)
script=()
for k in "${!steps[@]}"; do
  [ "${steps[$k]}" = "-" ] || script+=("${steps[$k]}")
  script+=("shot $work/step-$k.png")
done
run_script shots "${script[@]}" "d" "shot $work/resized-step.png" > /dev/null

ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute --scale 1 --seed 1234 > "$work/window.out" 2>&1 &
pid=$!
await_game_window "$work/window.out"
for k in "${!steps[@]}"; do
  python3 "$check" "${steps[$k]}" "$work/step-$k.png" || fail "step $k (${steps[$k]})"
done
# 1280 x 1000 holds the picture twice over, 1280 x 960, with 20 rows of black above and below.
python3 "$check" resize 1280 1000
python3 "$check" - "$work/step-$((${#steps[@]} - 1)).png" 2 0 20 || fail "the window made larger"
python3 "$check" d "$work/resized-step.png" 2 0 20 || fail "a step in the larger window"
# Full screen on the 1280 x 1024 display: twice over again, with 32 rows of black above and below.
python3 "$(dirname "$0")/x_window.py" alt-enter 1
python3 "$check" - "$work/resized-step.png" 2 0 32 || fail "the window in full screen"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "window pixels: the window showed every frame as the headless shots"
