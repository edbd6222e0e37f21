# start_xvfb: an X server of the measurement's own (Xvfb) in $work, DISPLAY pointed at it;
# sets xvfb to its pid, for the script to end it.
start_xvfb() {
  exec 3> "$work/display"
  # -noreset: else the server starts anew whenever its last client leaves, cutting off a
  # client still in its handshake then.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 1 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
  export DISPLAY=:$(cat "$work/display")
}
