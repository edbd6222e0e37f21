# A close or a key is never lost: fresh windows on a loaded machine each get one close
# request, at the moment the window appears or once the title is shown, or the keys to the
# options' Esc the moment it is shown, and each run ends with status 0.
# Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"

if ! command -v Xvfb > /dev/null; then
  echo "window closes: SKIPPED, Xvfb is not installed (apt-get install xvfb)"
  exit "$skipped"
fi
xvfb=
end_window_leftovers() {
  end_leftovers
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap end_window_leftovers EXIT
start_xvfb

# Four busy processes stretch the start-up the way a loaded machine does.
python3 "$(dirname "$0")/close_storm.py" "$snorvels" 16 4
echo "window closes: all passed"
