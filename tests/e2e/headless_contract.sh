# The headless contract: dumps, their clock, seeds, screenshots and the tone log.
source "$(dirname "$0")/common.bash"

run_script first "dump $work/start.json" "wait 2.5" "dump $work/later.json" "shot $work/title.png"
python3 - "$work/start.json" "$work/later.json" <<'PY'
import json, sys
start, later = (json.load(open(p)) for p in sys.argv[1:3])
keys = ["clock", "screen", "options", "maze", "items", "players", "tips", "roamers", "catalogue", "meetingFlag"]
assert list(start) == keys, list(start)
assert start["screen"] == "title", start["screen"]
assert len(start["maze"]) == 4 and len(start["maze"][0]) == 20 and len(start["maze"][0][0]) == 17
assert len(start["items"]) == 4 and len(start["players"]) == 2
player_keys = ["x", "y", "floor", "lives", "inventory", "torchLit", "wallElixirSince", "inventoryMode",
               "selectedSlot", "trapped", "bagState", "ownTrapdoor", "armourCount", "divingSuit"]
assert list(start["players"][0]) == player_keys, list(start["players"][0])
assert len(start["players"][0]["inventory"]) == 9
assert len(start["tips"]) == 6 and len(start["roamers"]) == 40 and len(start["roamers"][0]) == 4
assert len(start["catalogue"]) == 35 and len(start["catalogue"][0]) == 2
moved = later["clock"] - start["clock"]
assert 2.5 <= moved <= 2.5 + 0.005, moved
PY
python3 -c "import sys; d=open(sys.argv[1],'rb').read(); assert d[:8]==b'\x89PNG\r\n\x1a\n'" "$work/title.png" || fail "shot writes a PNG"

run_script a "ENTER ENTER ENTER ENTER" "dump $work/a.json"
run_script b "ENTER ENTER ENTER ENTER" "dump $work/b.json"
cmp -s "$work/a.json" "$work/b.json" || fail "two runs with the same seed give identical dumps"
[ "$(json "$work/a.json" 'd["screen"]')" = game ] || fail "keys buffered at once lead through title, story, keys and options to the game"

# Clock readings are written as the decimals they stand for, to the microsecond as in the
# tone log: 61.019, not the 61.01899999994849 that 61,019 steps of 1 ms add up to.
run_script readings "ENTER ENTER ENTER ENTER" "dump $work/early.json" "wait 30" "dump $work/half.json" "wait 31" \
  "dump $work/minute.json"
python3 - "$work"/early.json "$work"/half.json "$work"/minute.json <<'PY'
import re, sys
for path in sys.argv[1:]:
    text = open(path).read()
    for name, number in re.findall(r'"(clock|wallElixirSince)":(-?[0-9.eE+-]+)', text):
        assert re.fullmatch(r"[0-9]+\.[0-9]{1,6}", number), (path, name, number)
PY

# Waiting 61 s in the game brings a supply drop, which beeps once at 1000 Hz.
printf 'ENTER ENTER ENTER ENTER\nwait 61\n' > "$work/tones.txt"
"$snorvels" --headless --script "$work/tones.txt" --seed 1 --tone-log "$work/tones.log"
grep -q '^[0-9.]* 1000 1$' "$work/tones.log" || fail "the tone log records the supply drop's beep"
echo "headless contract: all passed"
