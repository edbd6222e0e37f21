# Gamepads headless: the pad tokens take a whole run from the title screen into the game and
# play both players there, through the same table as a real pad; Back held ends the game.
source "$(dirname "$0")/common.bash"

run_script pads \
  "PAD1-A PAD2-Y PAD2-DOWN" "dump $work/options.json" \
  "PAD2-A PAD1-BACK-HOLD" "4 5" "dump $work/still.json" \
  "PAD2-START" "dump $work/start.json" \
  "PAD1-RIGHT PAD1-RIGHT PAD2-LEFT" "PAD2-BACK PAD1-Y PAD2-START" "dump $work/walked.json" \
  "PAD2-X PAD2-RIGHT PAD2-DOWN" "dump $work/inventory.json" \
  "PAD2-A" "dump $work/left.json" \
  "PAD2-BACK-HOLD" "dump $work/after-escape.json"

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
load = lambda name: json.load(open(os.path.join(work, name + ".json")))
options, still, start = load("options"), load("still"), load("start")
walked, inventory, left = load("walked"), load("inventory"), load("left")
# One pad button per wait: title, story and key overview are passed.
assert options["screen"] == "options", options["screen"]
# On the options only Start counts.
assert still["screen"] == "options", still["screen"]
assert start["screen"] == "game" and start["options"]["generateMaze"] is False
where = lambda d, p: (d["players"][p]["x"], d["players"][p]["y"], d["players"][p]["floor"])
assert where(walked, 0) == (3, 1, 3), where(walked, 0)
assert where(walked, 1) == (16, 20, 3), where(walked, 1)
assert walked["players"][1]["inventoryMode"] is False, "Back, Y and Start do nothing in play"
p2 = inventory["players"][1]
assert p2["inventoryMode"] is True and p2["selectedSlot"] == [2, 2], p2
assert where(inventory, 1) == (16, 20, 3), "inventory keys do not walk"
assert left["players"][1]["inventoryMode"] is False
PY
# Back held a second ended the game: the run ended with the farewell, so no dump followed.
[ ! -e "$work/after-escape.json" ] || fail "the game went on after Back was held"
echo "gamepad play: all passed"
