# The Windows program's window under Wine, on Xvfb: it shows the title exactly as the
# Linux build's headless run shoots it, pixel for pixel.
source "$(dirname "$0")/wine.bash"
needs_x_display "windows window" Xvfb
trap 'end_wine; end_window_leftovers' EXIT
start_xvfb
start_wine
run_script title "shot $work/title.png" > /dev/null
cd "$windows_build"
wine "$exe" --mute --scale 1 --seed 1234 > "$work/window.out" 2>&1 &
pid=$!
await_game_window "$work/window.out"
python3 "$source_dir/tests/e2e/window_pixels.py" - "$work/title.png" || fail "the title in the window under Wine"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
echo "windows window: the title under Wine is the headless shot"
