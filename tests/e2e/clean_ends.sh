# Clean ends. SIGINT and SIGTERM end a run at once with status 0 on every screen it can wait
# on, during the closing fanfare's tone sweeps and during a number question too; a picture
# file that is missing, empty or corrupted ends the run before the title with a message that
# names it and status 1. The window's ends are window_ends.sh.
source "$(dirname "$0")/common.bash"
# Job control puts each run started below in a process group of its own; without it a
# background run would inherit SIGINT as ignored, and nothing could be learnt from sending it.
set -m

# Starts a headless run on the script lines given, parked after them: a dump tells that it
# got there, then a wait far longer than this test. A wait leaps over the polls at which
# nothing can happen, so the run is told to make each of them, which takes real time.
# Sets pid.
start_parked() {
  local name=$1
  shift
  printf '%s\n' "$@" "dump $work/$name.json" "wait 10000000" > "$work/$name.txt"
  SNORVELS_POLL_BY_POLL=1 "$snorvels" --headless --script "$work/$name.txt" --seed 1234 > "$work/$name.out" 2> "$work/$name.err" &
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
  (cd "$pictures" && lone_snorvels --headless --script quit.txt 2> "$work/$name.err")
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
