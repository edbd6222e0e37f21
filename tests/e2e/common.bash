# Shared by the end-to-end scripts: run as  bash SCRIPT SNORVELS SOURCE_DIR  from the build
# folder, which holds the picture files.
set -euo pipefail
snorvels=$1
source_dir=$2
# Every file of the test lives in a folder of its own, removed when the test ends.
work=$(mktemp -d)

# The status a test ends with when something it needs is missing; CTest reports it skipped.
skipped=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the program headless on a script given as the remaining arguments (one line each).
run_script() {
  local name=$1
  shift
  printf '%s\n' "$@" > "$work/$name.txt"
  "$snorvels" --headless --script "$work/$name.txt" --seed 1234
}

json() {  # json FILE EXPRESSION: a value from a dump
  python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"
}

# Longest a run may take to end after its signal before it counts as hanging.
patience=20

# A run left in the background by a failed check ends with the test (pid is the run's).
pid=
end_leftovers() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap end_leftovers EXIT

# What a run that hangs is doing, for the message that says so: each thread's system call
# and kernel wait, the bytes queued unread on its sockets (its X connection among them),
# and each thread's stack where gdb is there to read it.
where_the_run_waits() {
  local run=$1 task
  for task in /proc/"$run"/task/*; do
    echo "  thread $(cat "$task/comm" 2>/dev/null): $(cat "$task/wchan" 2>/dev/null)," \
      "system call $(cut -d' ' -f1 "$task/syscall" 2>/dev/null)"
  done
  command -v ss > /dev/null && ss -xpn 2>/dev/null | awk -v p="pid=$run," 'index($0, p) {print "  socket: " $2 " " $3 " unread"}'
  if command -v gdb > /dev/null; then
    timeout 30 gdb -p "$run" -batch -ex "thread apply all bt" 2>/dev/null | grep -E '^(Thread|#)' | sed 's/^/  /'
  fi
}

# Waits for the run to end; fails naming the case when it does not within $patience seconds.
# Sets status.
await_end() {
  local run=$1 what=$2
  for _ in $(seq 1 $((patience * 20))); do
    kill -0 "$run" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$run" 2>/dev/null; then
    local state
    state=$(where_the_run_waits "$run")
    kill -KILL "$run"
    fail "$what: the run did not end; where it waited:"$'\n'"$state"
  fi
  set +e
  wait "$run"
  status=$?
  set -e
  pid=
}

# Runs a copy of the program that lies in a folder of its own, with empty XDG data folders
# and no SNORVELS_DATA: it finds picture files only in the current folder.
lone_snorvels() {
  local lone=$work/lone
  if [ ! -x "$lone/bin/snorvels" ]; then
    mkdir -p "$lone/bin" "$lone/data-home" "$lone/data-dirs"
    cp "$snorvels" "$lone/bin/snorvels"
  fi
  SNORVELS_DATA= XDG_DATA_HOME="$lone/data-home" XDG_DATA_DIRS="$lone/data-dirs" "$lone/bin/snorvels" "$@"
}

# Starts an X server of the test's own (Xvfb) and points DISPLAY at it; sets xvfb to its pid,
# for the test to end it. Its screen is 1280 x 1024 unless a size WxH is given.
start_xvfb() {
  exec 3> "$work/display"
  # -noreset: else the server starts anew whenever its last client leaves, and a client still
  # in its handshake then (a run starting while a probe like xdotool ends) is cut off and
  # finds "no display".
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 1 $((patience * 20))); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(cat "$work/display")
}

# Waits until the window of the run started last ($pid, its output in LOG) is on the display;
# fails when the run ends first or no window comes.
await_game_window() {
  local log=$1
  for _ in $(seq 1 $((patience * 20))); do
    python3 "$(dirname "${BASH_SOURCE[0]}")/x_window.py" && return 0
    kill -0 "$pid" 2>/dev/null || fail "the window run ended at once: $(cat "$log")"
    sleep 0.05
  done
  fail "the game's window did not appear"
}

# For a test of the window: reports the test NAME skipped where one of the TOOLs (Xvfb
# first) is missing, and otherwise makes the X server end with the test, after any run a
# failed check left open.
#   needs_x_display NAME TOOL...
needs_x_display() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null; then
      echo "$name: SKIPPED, $tool is not installed (apt-get install xvfb xdotool)"
      exit "$skipped"
    fi
  done
  xvfb=
  trap end_window_leftovers EXIT
}
end_window_leftovers() {
  end_leftovers
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
}
