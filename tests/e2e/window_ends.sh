# The window's ends, on a virtual X display: closing it as a window manager does, SIGTERM and
# SIGINT each end the program with status 0, also right behind a storm of Alt+Enter presses;
# a --scale too large for the screen is refused with the largest that fits. Without Xvfb the
# test reports itself skipped.
source "$(dirname "$0")/common.bash"
set -m

if ! command -v Xvfb > /dev/null; then
  echo "window ends: SKIPPED, Xvfb is not installed (apt-get install xvfb)"
  exit "$skipped"
fi

# The X server ends with the test, after any run left open by a failed check.
xvfb=
end_window_leftovers() {
  end_leftovers
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
trap end_window_leftovers EXIT

window_checks() {
  exec 3> "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 1 $((patience * 20))); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(cat "$work/display")

  # Finds the game's window by its title; with "close", asks it to close as a window manager
  # does (WM_DELETE_WINDOW). Succeeds once the window is there.
  cat > "$work/window.py" <<'PY'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)

def find(window, title):
    name = ctypes.c_char_p()
    if x.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
        return window
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if x.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                    ctypes.byref(count)):
        for i in range(count.value):
            found = find(children[i], title)
            if found:
                return found
    return 0

window = find(x.XDefaultRootWindow(display), b"SNORVELS 3 : The Long Chase")
if not window:
    sys.exit(1)
if sys.argv[1:2] == ["alt-enter"]:
    # Presses Alt+Enter that many times through the XTest extension, as a keyboard would,
    # with the window focused; then leaves them queued for the program.
    xtst = ctypes.CDLL("libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSetInputFocus(display, window, 2, 0)  # RevertToParent, CurrentTime
    alt, enter = x.XKeysymToKeycode(display, 0xFFE9), x.XKeysymToKeycode(display, 0xFF0D)
    xtst.XTestFakeKeyEvent(display, alt, 1, 0)
    for _ in range(int(sys.argv[2])):
        xtst.XTestFakeKeyEvent(display, enter, 1, 0)
        xtst.XTestFakeKeyEvent(display, enter, 0, 0)
    xtst.XTestFakeKeyEvent(display, alt, 0, 0)
    x.XSync(display, 0)
if sys.argv[1:] == ["close"]:
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
PY

  start_window() {
    # The display's own libraries (D-Bus, the GL driver) hold memory to the end; under
    # LeakSanitizer that would pass for the program's leak.
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute "$@" > "$work/window.out" 2> "$work/window.err" &
    pid=$!
    for _ in $(seq 1 $((patience * 20))); do
      python3 "$work/window.py" && return 0
      kill -0 "$pid" 2>/dev/null || fail "the window run ended at once: $(cat "$work/window.err")"
      sleep 0.05
    done
    fail "the game's window did not appear"
  }

  start_window
  python3 "$work/window.py" close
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
    python3 "$work/window.py" alt-enter 401
    if [ "$end" = close ]; then python3 "$work/window.py" close; else kill -s TERM "$pid"; fi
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

  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
window_checks
echo "window ends: all passed"
