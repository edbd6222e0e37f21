# Clean ends. SIGINT and SIGTERM end a run at once with status 0 on every screen it can wait
# on, during the closing fanfare's tone sweeps and during a number question too; a picture
# file that is missing, empty or corrupted ends the run before the title with a message that
# names it and status 1; the window ends with status 0 when it is closed or sent SIGTERM.
source "$(dirname "$0")/common.bash"
# Job control puts each run started below in a process group of its own; without it a
# background run would inherit SIGINT as ignored, and nothing could be learnt from sending it.
set -m

# Longest a run may take to end after its signal before it counts as hanging.
patience=20

# A run left parked by a failed check, and the X server, end with the test.
pid=
xvfb=
end_leftovers() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap end_leftovers EXIT

# Waits for the run to end; fails naming the case when it does not within $patience seconds.
# Sets status.
await_end() {
  local run=$1 what=$2
  for _ in $(seq 1 $((patience * 20))); do
    kill -0 "$run" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$run" 2>/dev/null; then
    kill -KILL "$run"
    fail "$what: the run did not end"
  fi
  set +e
  wait "$run"
  status=$?
  set -e
  pid=
}

# Starts a headless run on the script lines given, parked after them: a dump tells that it
# got there, then a wait far longer than this test. Sets pid.
start_parked() {
  local name=$1
  shift
  printf '%s\n' "$@" "dump $work/$name.json" "wait 10000000" > "$work/$name.txt"
  "$snorvels" --headless --script "$work/$name.txt" --seed 1234 > "$work/$name.out" 2> "$work/$name.err" &
  pid=$!
  for _ in $(seq 1 $((patience * 20))); do
    python3 -c "import json,sys; json.load(open(sys.argv[1]))" "$work/$name.json" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "$name: the run ended before it was parked: $(cat "$work/$name.err")"
    sleep 0.05
  done
  fail "$name: the run did not reach its parking place"
}

# The keys that bring a game to its end, one per line, found by playing them: with every
# passage and stairwell open and the built-in items, player 1 goes down to the flooded floor
# and walks to and fro there until he has drowned. The closing screen then sounds its sweeps
# until a key.
find_lost_game() {
  local probe=("ENTER" "ENTER" "ENTER" 7 1 0 0 ENTER 8 1 0 0 ENTER 4 ENTER c c)
  local walk=()
  for _ in $(seq 1 40); do walk+=(d a); done
  local lines=() i=0
  for key in "${probe[@]}" "${walk[@]}"; do
    i=$((i + 1))
    lines+=("$key" "dump $work/probe-$i.json")
  done
  run_script probe "${lines[@]}" > /dev/null
  lost_game=()
  i=0
  for key in "${probe[@]}" "${walk[@]}"; do
    i=$((i + 1))
    lost_game+=("$key")
    [ "$(json "$work/probe-$i.json" 'd["screen"]')" = closing ] && return 0
  done
  fail "the probe game did not end: player 1 did not drown"
}
find_lost_game

# Each parking place: its name, the screen a dump shows there, the script lines to it.
park_cases=(
  "title|title|"
  "story|story|ENTER"
  "keys|keys|ENTER;ENTER"
  "options|options|ENTER;ENTER;ENTER"
  "number_question|options|ENTER;ENTER;ENTER;1"
  "game|game|ENTER;ENTER;ENTER;ENTER"
  "fanfare|closing|$(IFS=';'; echo "${lost_game[*]}")"
)
for entry in "${park_cases[@]}"; do
  IFS='|' read -r place screen keys <<< "$entry"
  IFS=';' read -r -a lines <<< "$keys"
  for signal in INT TERM; do
    name=$place-$signal
    start_parked "$name" "${lines[@]}"
    [ "$(json "$work/$name.json" 'd["screen"]')" = "$screen" ] || fail "$name: parked on the wrong screen"
    kill -s "$signal" "$pid"
    await_end "$pid" "$name"
    [ "$status" -eq 0 ] || fail "$name: SIG$signal ended the run with status $status, not 0"
    [ ! -s "$work/$name.err" ] || fail "$name: the run wrote an error: $(cat "$work/$name.err")"
  done
done

# The window, on a virtual X display: closing it and SIGTERM end the program with status 0.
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
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$snorvels" --mute > "$work/window.out" 2> "$work/window.err" &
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
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null || true
  xvfb=
}
if command -v Xvfb > /dev/null; then
  window_checks
else
  echo "clean ends: SKIPPED the window checks, Xvfb is not installed (apt-get install xvfb)"
fi

# A bad picture file stops the run before the title, naming the file and the folder.
pictures=$work/pictures
mkdir "$pictures"
printf 'quit\n' > "$pictures/quit.txt"
bad_picture_run() {
  local name=$1 file=$2 what=$3
  rm -f "$pictures"/*.ZV
  cp PLAATJES.ZV PLAATJE2.ZV POP1.ZV POP2.ZV CHARSET.ZV "$pictures/"
  case $what in
    missing) rm "$pictures/$file" ;;
    empty) : > "$pictures/$file" ;;
    cut-short) head -c 3000 "$file" > "$pictures/$file" ;;       # shorter than its length
    header-cut-short) head -c 5 "$file" > "$pictures/$file" ;;
    garbage) head -c 3000 /dev/zero | tr '\0' '\377' > "$pictures/$file" ;;  # no picture fits
  esac
  set +e
  (cd "$pictures" && "$snorvels" --headless --script quit.txt 2> "$work/$name.err")
  status=$?
  set -e
  if [ "$status" -ne 1 ]; then
    picture_faults+=("$name: $what $file ended the run with status $status, not 1")
  elif ! grep -q "$file" "$work/$name.err"; then
    picture_faults+=("$name: the message does not name $file: $(cat "$work/$name.err")")
  fi
}
picture_faults=()
bad_picture_run missing-first PLAATJES.ZV missing
bad_picture_run missing-charset CHARSET.ZV missing
bad_picture_run empty-charset CHARSET.ZV empty
bad_picture_run empty-figure POP2.ZV empty
bad_picture_run header-cut-short PLAATJE2.ZV header-cut-short
bad_picture_run cut-short PLAATJES.ZV cut-short
bad_picture_run garbage PLAATJES.ZV garbage
grep -q "File not found" "$work/missing-first.err" || picture_faults+=("a missing file does not say File not found")
if [ ${#picture_faults[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${picture_faults[@]}" >&2
  exit 1
fi
echo "clean ends: all passed"
