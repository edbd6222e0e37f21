#!/usr/bin/env bash
# Records what the windowed program really plays and counts the holes in its sweeps.
#
#   tools/measure/record_sweep.sh [SNORVELS [SECONDS]]      (default build/snorvels, 10 s of sweep)
#   RECORDING=FILE tools/measure/record_sweep.sh ...       also keeps what it recorded
#   DRIVER=disk tools/measure/record_sweep.sh ...          SDL's disk driver instead, whose clock runs
#                                                  about 5 % fast: the file holds exactly
#                                                  the samples the speaker gave it
#   ROUTE=sdl tools/measure/record_sweep.sh ...            SDL's audio (its pulseaudio driver) rather
#                                                  than the program's own libpulse speaker
#
# Starts a private PulseAudio server with a null sink (its clock is the system's, so it plays
# at the true rate), a virtual X display, and the program, which plays to the server through
# its own libpulse speaker (or with ROUTE=sdl through SDL's pulseaudio driver). It
# plays a duel on the built-in building through the window (xdotool), records the sink's
# monitor with parecord through the hits and SECONDS of the winner's endless sweep, and
# prints the silent runs inside each sound (inside a sweep or between two), the sweeps'
# lengths in samples against the ideal, and per thread of the program and of the sound
# server the wake-ups (context switches) and CPU: in silence before any tone, in silence
# while the speaker holds its device and after it closed it, and during the sweep.
# Needs pulseaudio, pulseaudio-utils, xvfb, xdotool and python3 (all in the Makefile's
# TEST_PACKAGES). Everything it starts lives in one temporary folder and is stopped at the
# end. A busy machine makes the sound server itself miss buffers now and then; those holes
# are in the recording too.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
snorvels=$(realpath "${1:-$here/../../build/snorvels}")
seconds=${2:-10}
seed=99
for tool in pulseaudio pactl parecord Xvfb xdotool python3; do
  command -v "$tool" > /dev/null || { echo "record_sweep: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2> /dev/null || true; done
  wait 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The program runs in its build folder, which holds the picture files.
cd "$(dirname "$snorvels")"

# A PulseAudio server of our own: its socket, runtime folder and home in $work.
mkdir -m 700 "$work/run" "$work/home"
export XDG_RUNTIME_DIR=$work/run HOME=$work/home PULSE_SERVER=unix:$work/run/native
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  -L "module-native-protocol-unix socket=$work/run/native auth-anonymous=1" \
  -L "module-null-sink sink_name=record rate=44100 channels=1 format=float32le" > "$work/pulse.log" 2>&1 &
server=$!
started+=($server)
for _ in $(seq 1 100); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done
pactl info > /dev/null 2>&1 || { echo "record_sweep: PulseAudio did not start: $(cat "$work/pulse.log")" >&2; exit 1; }

source "$here/xvfb.bash"
start_xvfb
started+=("$xvfb")

# The keys, worked out on a headless run of the same seed and options: the Roamers and Tips
# step only every 99 s, so the real clock of the window cannot change the duel.
options=("ENTER ENTER ENTER" "2" "9 9 ENTER" "3" "9 9 ENTER" "4 5" "ENTER")
printf '%s\n' "${options[@]}" "dump $work/start.json" > "$work/probe.txt"
"$snorvels" --headless --script "$work/probe.txt" --seed $seed
plan=$(python3 "$here/duel_plan.py" "$work/start.json")
mapfile -t walk < <(printf '%s\n' "$plan" | grep -v '^STRIKE ' | sed 's/^MEET //')
mapfile -t strikes < <(printf '%s\n' "$plan" | sed -n 's/^STRIKE //p')
{
  printf '%s\n' "${options[@]}" "${walk[@]}"
  for k in "${!strikes[@]}"; do printf '%s\n' "${strikes[$k]}" "dump $work/strike-$k.json"; done
} > "$work/duel.txt"
"$snorvels" --headless --script "$work/duel.txt" --seed $seed
# Only the strikes up to the one that ends the game: a key after it would end the sweep.
for k in "${!strikes[@]}"; do
  [ "$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["screen"])' "$work/strike-$k.json")" = closing ] &&
    { strikes=("${strikes[@]:0:k+1}"); break; }
  [ $k -lt $((${#strikes[@]} - 1)) ] || { echo "record_sweep: the duel does not reach the closing screen" >&2; exit 1; }
done

# Script key tokens as X key names.
press() {
  local names=() token
  for token in $1; do
    case $token in
      ENTER) names+=(Return) ;; ESC) names+=(Escape) ;; TAB) names+=(Tab) ;;
      UP) names+=(Up) ;; DOWN) names+=(Down) ;; LEFT) names+=(Left) ;; RIGHT) names+=(Right) ;;
      '`') names+=(grave) ;; *) names+=("$token") ;;
    esac
  done
  xdotool key --clearmodifiers --delay 40 "${names[@]}"
  sleep 0.2
}

# Per thread of the program and of the sound server: name, context switches, CPU nanoseconds.
threads() {
  local task
  for task in /proc/$pid/task/* /proc/$server/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ < "$task/comm")$([ "${task#/proc/$server/}" = "$task" ] || echo '@server')" \
      "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$task/status")" "$(cut -d' ' -f1 "$task/schedstat")"
  done 2> /dev/null
}
# measure NAME SECONDS: wake-ups per second and CPU per cent of one core, per thread.
measure() {
  threads > "$work/before"
  sleep "$2"
  threads > "$work/after"
  python3 - "$1" "$2" "$work/before" "$work/after" <<'PY'
import sys
name, seconds = sys.argv[1], float(sys.argv[2])
def read(path):
    return {t: (n, int(c), int(ns)) for t, n, c, ns in (line.split() for line in open(path))}
before, after = read(sys.argv[3]), read(sys.argv[4])
rows, quiet = [], 0
for tid in sorted(set(before) | set(after), key=int):
    b, a = before.get(tid), after.get(tid)
    if a is None:  # ended meanwhile: what it did after the first look is lost
        rows.append("%-28s   ended" % b[0])
        continue
    b = b or (a[0], 0, 0)
    wakes, cpu = a[1] - b[1], a[2] - b[2]
    if wakes == 0 and cpu == 0:
        quiet += 1
        continue
    label = a[0] + ("" if tid in before else " (started)")
    rows.append("%-28s %7.1f wake-ups/s %6.2f %% of a core" % (label, wakes / seconds, cpu / seconds / 1e7))
print("%s (%g s):" % (name, seconds))
print("\n".join("  " + r for r in rows))
print("  and %d threads that never woke" % quiet)
PY
}

driver=${DRIVER:-pulseaudio}
# Another SDL driver than pulseaudio is SDL's route too.
route=${ROUTE:-$([ "$driver" = pulseaudio ] && echo pulse || echo sdl)}
[ "$route" = sdl ] && export SNORVELS_AUDIO=sdl
SDL_AUDIODRIVER=$driver SDL_DISKAUDIOFILE=$work/sound.raw "$snorvels" --seed $seed > "$work/window.log" 2>&1 &
pid=$!
started+=($pid)
xdotool search --sync --name 'SNORVELS 3' > /dev/null
sleep 1
measure "title screen, no tone yet" 5

if [ "$driver" = pulseaudio ]; then
  parecord --raw --format=float32le --rate=44100 --channels=1 -d record.monitor > "$work/sound.raw" &
  started+=($!)
  recorder=$!
fi
sleep 0.5
for line in "${options[@]}" "${walk[@]}"; do press "$line"; done
press "${strikes[0]}"
sleep 0.6
measure "the game, silent after a hit's sweep (device held)" 1.2
sleep 1
measure "the game, silent longer (device closed)" 4
for line in "${strikes[@]:1}"; do press "$line"; done
sleep 1
measure "the winner's sweep" "$seconds"
if [ "$driver" = pulseaudio ]; then
  kill -INT "$recorder"
  wait "$recorder" 2> /dev/null || true
fi
press ENTER
press ENTER

python3 "$here/sweep_gaps.py" "$work/sound.raw" 44100
# RECORDING=FILE keeps the recording (raw mono float32 at 44.1 kHz).
[ -z "${RECORDING:-}" ] || cp "$work/sound.raw" "$RECORDING"
