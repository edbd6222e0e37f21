# A game on the built-in building: player 1 walks east along row 1, player 2 west from its
# start room, then a minute passes with nobody at the keys.
source "$(dirname "$0")/common.bash"

run_script walk \
  "ENTER ENTER ENTER" "4 5" "ENTER" "dump $work/start.json" \
  "d d d d" "LEFT" "dump $work/walked.json" \
  "wait 61" "dump $work/later.json" "shot $work/later.png"

python3 - "$work/start.json" "$work/walked.json" "$work/later.json" <<'PY'
import json, sys
start, walked, later = (json.load(open(p)) for p in sys.argv[1:4])
assert start["screen"] == "game" and later["screen"] == "game"
p1, p2 = walked["players"]
assert (p1["x"], p1["y"], p1["floor"]) == (5, 1, 3), p1
assert (p2["x"], p2["y"], p2["floor"]) == (16, 20, 3), p2
assert start["options"]["generateMaze"] is False and start["options"]["randomItems"] is False
assert later["roamers"] != walked["roamers"], "Roamers move on their own"
assert later["tips"] != walked["tips"], "Tips move on their own"
def cells(d):
    return {(f, y, x): d["items"][f][y][x] for f in range(4) for y in range(20) for x in range(17)}
before, after = cells(walked), cells(later)
new = {c: after[c] for c in after if before[c] == 0 and after[c] != 0}
kinds = sorted(new.values())
assert 10 in kinds, ("a Levenselyxer was dropped", kinds)
assert any(k in (21, 22, 23, 24) for k in kinds), kinds
assert any(k in (2, 3, 5, 11) for k in kinds), kinds
assert 61 <= later["clock"] - walked["clock"] < 61.1
PY
echo "walk and wait: all passed"
