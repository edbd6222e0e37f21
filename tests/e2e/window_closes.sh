# A close or a key is never lost: fresh windows on a loaded machine each get one close
# request, at the moment the window appears or once the title is shown, or the keys to the
# options' Esc the moment it is shown, and each run ends with status 0.
# Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "window closes" Xvfb
start_xvfb

# Four busy processes stretch the start-up the way a loaded machine does.
python3 "$(dirname "$0")/close_storm.py" "$snorvels" 16 4
echo "window closes: all passed"
