# Long waits. A wait leaps over the polls at which nothing can happen, so each script below
# must give the same dumps, shots and tone logs as a run that makes every poll one by one
# (SNORVELS_POLL_BY_POLL=1): on the introduction screens, at a number question, in games
# with the default and with extreme step times, with pad presses, and through a winner's
# fanfare.
source "$(dirname "$0")/common.bash"

# Runs the script lines both ways, each into a folder of its own, and compares every file.
same_both_ways() {
  local name=$1
  shift
  local way
  for way in leapt polled; do
    mkdir -p "$work/$name-$way"
    printf '%s\n' "$@" | sed "s|@|$work/$name-$way/|g" > "$work/$name-$way.txt"
    local poll_by_poll=0
    [ "$way" = polled ] && poll_by_poll=1
    SNORVELS_POLL_BY_POLL=$poll_by_poll "$snorvels" --headless --script "$work/$name-$way.txt" --seed 77 \
      --tone-log "$work/$name-$way/tones.log" > "$work/$name-$way/out.txt" 2>&1 ||
      fail "$name ($way) ended with status $?: $(cat "$work/$name-$way/out.txt")"
  done
  local files
  files=$(cd "$work/$name-polled" && ls)
  [ "$files" = "$(cd "$work/$name-leapt" && ls)" ] || fail "$name: the runs wrote different files"
  for file in $files; do
    cmp -s "$work/$name-leapt/$file" "$work/$name-polled/$file" || fail "$name: $file differs when waits leap"
  done
  [ "$(echo "$files" | grep -c json)" -ge 2 ] || fail "$name: too few dumps to compare"
}

same_both_ways introduction \
  "wait 1000.0005" "dump @title.json" "ENTER" "wait 250.5" "shot @story.png" "ENTER" "wait 99" \
  "ENTER" "wait 30" "2" "wait 45.5" "0 . 2 5 ENTER" "wait 12" "dump @options.json" \
  "3" "7 ENTER" "ENTER" "wait 3600.7" "dump @game.json" "shot @game.png" "d LEFT" "wait 125" \
  "dump @later.json"

# Every pass of these games is due for a step, so no wait leaps at all.
same_both_ways movers_every_pass \
  "ENTER ENTER ENTER" "2" "0 ENTER" "3" "0 ENTER" "ENTER" "wait 20" "dump @a.json" "x" "wait 7.77" \
  "dump @b.json" "shot @b.png"

# Pad presses, and a held BACK that types its escape on the console's clock.
same_both_ways pads \
  "ENTER ENTER ENTER ENTER" "wait 2.5" "PAD1-RIGHT PAD2-LEFT" "wait 3.3" "dump @a.json" \
  "PAD2-A PAD1-DOWN" "wait 0.75" "dump @b.json" "PAD1-BACK-HOLD" "wait 1.5" "dump @c.json"

# Everything open with the built-in items: player 1 goes down to the flooded floor and walks
# to and fro with waits between the steps until he drowns; the fanfare then sounds through
# the waits until the next key.
walk=()
for i in $(seq 1 40); do walk+=(d "wait 7.3" "dump @d$i.json" a "wait 0.4"); done
same_both_ways fanfare \
  "ENTER ENTER ENTER" "7" "1 0 0 ENTER" "8" "1 0 0 ENTER" "4" "ENTER" "c c" "${walk[@]}"
grep -q '"screen": *"closing"' "$work/fanfare-leapt"/d*.json || fail "fanfare: the game did not end"

# The longest wait the script allows, on the title: the clock is past it at the dump.
run_script longest "wait 10000000" "dump $work/longest.json" > /dev/null
clock=$(json "$work/longest.json" 'd["clock"]')
python3 -c "import sys; assert 1e7 <= float(sys.argv[1]) < 1e7 + 0.01, sys.argv[1]" "$clock" ||
  fail "the longest wait ends at clock $clock"
echo "long waits: all passed"
