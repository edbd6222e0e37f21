# A request the window tests send (a close) must reach the game even when the X server reads
# it only after the helper that sent it has gone: the server takes a client that hung up for
# gone at once and drops whatever of its requests it has not read yet. On a loaded machine
# the server often wakes that late, and a close sent by a helper that flushed and left was
# lost now and then (the run waited on for a close that never came). Here that moment is
# made on purpose: the server is stopped while the helper sends its close and leaves, then
# let go. Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "x requests reach the server" Xvfb
start_xvfb

ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute > "$work/window.out" 2> "$work/window.err" &
pid=$!
await_game_window "$work/window.err"

# The helper sends as every window test does (x_display.close), with the server stopped:
# the close waits in the socket, unread, while the helper ends.
PYTHONPATH=$(dirname "$0") python3 - "$xvfb" > "$work/helper.out" 2>&1 <<'PY' &
import os, signal, sys, time
from x_display import close, display, find, x
window = find(x.XDefaultRootWindow(display), b"SNORVELS 3 : The Long Chase")
if not window:
    sys.exit("no window")
for atom in (b"WM_PROTOCOLS", b"WM_DELETE_WINDOW"):  # asked now, so that close() asks nothing
    x.XInternAtom(display, atom, 0)
server = int(sys.argv[1])
os.kill(server, signal.SIGSTOP)
while open("/proc/%d/stat" % server).read().rsplit(")", 1)[1].split()[0] != "T":
    time.sleep(0.001)
close(window)
print("sent", flush=True)
PY
helper=$!
for _ in $(seq 1 $((patience * 20))); do
  grep -q "^sent" "$work/helper.out" && break
  kill -0 "$helper" 2> /dev/null || break
  sleep 0.05
done
grep -q "^sent" "$work/helper.out" || { kill -CONT "$xvfb"; fail "the helper did not send: $(cat "$work/helper.out")"; }
sleep 0.5  # a helper that does not wait for the server has left by now
kill -CONT "$xvfb"
wait "$helper" || fail "the helper failed: $(cat "$work/helper.out")"
await_end "$pid" "a close the server read after its sender had gone"
[ "$status" -eq 0 ] || fail "the close ended the run with status $status, not 0"
echo "x requests reach the server: passed"
