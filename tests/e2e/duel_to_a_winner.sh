# A whole duel on the built-in building, from the title screen to the winner's sweep:
# player 1 takes the sword in row 1, player 2 walks to him, and player 1 strikes until
# player 2 has no lives left.
source "$(dirname "$0")/common.bash"

printf '%s\n' "ENTER ENTER ENTER" "4 5" "ENTER" "dump $work/start.json" > "$work/probe.txt"
"$snorvels" --headless --script "$work/probe.txt" --seed 99

# Player 1 gathers the swords and rifles of the ground floor, nearest first; player 2 then
# walks to him. Both keep by the rule of passage and away from rooms whose item would hold,
# rob or hurt them. Each weapon is used up by its hit, so player 1 strikes once per weapon.
plan=$(python3 - "$work/start.json" <<'PY'
import json, sys
from collections import deque
d = json.load(open(sys.argv[1]))
maze, items = d["maze"], d["items"]
avoid = {6, 7, 8, 9, 28, 30, 32, 34}
weapons = {2, 5}

def route(start, goals, keys):
    steps = [(1, 0, -1, keys[0]), (4, 0, 1, keys[1]), (8, -1, 0, keys[2]), (2, 1, 0, keys[3])]
    came, todo = {start: None}, deque([start])
    while todo:
        at = todo.popleft()
        if at in goals:
            path = []
            while came[at] is not None:
                at, key = came[at]
                path.append(key)
            return list(reversed(path))
        x, y = at
        for bit, dx, dy, key in steps:
            n = (x + dx, y + dy)
            if not (1 <= n[0] <= 17 and 1 <= n[1] <= 20) or not maze[2][y - 1][x - 1] & bit or n in came:
                continue
            if items[2][n[1] - 1][n[0] - 1] in avoid:
                continue
            came[n] = (at, key)
            todo.append(n)
    return None

def walk(start, path, keys):
    x, y = start
    for key in path:
        i = keys.index(key)
        x, y = x + (0, 0, -1, 1)[i], y + (-1, 1, 0, 0)[i]
    return (x, y)

p1_keys = ["w", "x", "a", "d"]
at, lines = (1, 1), []
for taken in range(9):
    goals = {(x, y) for y in range(1, 21) for x in range(1, 18) if items[2][y - 1][x - 1] in weapons}
    path = route(at, goals, p1_keys)
    if path is None:
        break
    at = walk(at, path, p1_keys)
    items[2][at[1] - 1][at[0] - 1] = 0
    lines.append(" ".join(path + ["s"]))
p2_keys = ["UP", "DOWN", "LEFT", "RIGHT"]
path = route((17, 20), {at}, p2_keys)
print("\n".join(lines))
print("MEET " + " ".join(path))
print("WEAPONS %d" % len(lines))
PY
)
gather=$(printf '%s\n' "$plan" | grep -v -E '^(MEET|WEAPONS)')
meet=$(printf '%s\n' "$plan" | sed -n 's/^MEET //p')
weapons=$(printf '%s\n' "$plan" | sed -n 's/^WEAPONS //p')
[ "$weapons" -ge 3 ] || fail "player 1 finds at least three weapons ($weapons)"

# Strike with the weapon in slot k: open the inventory (`), move the frame there, use it
# (TAB); each line ends with a dump so the first dump of the closing screen can be found.
strikes() {
  local column=1 row=1
  for k in $(seq 1 "$weapons"); do
    local c=$(( (k - 1) % 3 + 1 )) r=$(( (k - 1) / 3 + 1 )) keys="\`"
    while [ $column -ne $c ]; do keys="$keys d"; column=$(( column % 3 + 1 )); done
    while [ $row -ne $r ]; do keys="$keys x"; row=$(( row % 3 + 1 )); done
    printf '%s\n' "$keys TAB" "dump $work/hit-$k.json"
  done
}

{
  printf '%s\n' "ENTER ENTER ENTER" "4 5" "ENTER"
  printf '%s\n' "$gather" "dump $work/armed.json"
  printf '%s\n' "$meet" "dump $work/met.json" "shot $work/met.png"
  strikes
  printf '%s\n' "wait 1" "shot $work/closing.png" "ENTER"
} > "$work/duel.txt"
"$snorvels" --headless --script "$work/duel.txt" --seed 99 --tone-log "$work/tones.log"

python3 - "$work" "$weapons" <<'PY'
import json, os, sys
work, weapons = sys.argv[1], int(sys.argv[2])
armed = json.load(open(os.path.join(work, "armed.json")))
held = [i for i in armed["players"][0]["inventory"] if i in (2, 5)]
assert len(held) == weapons, ("player 1 holds every weapon he gathered", armed["players"][0])
met = json.load(open(os.path.join(work, "met.json")))
p1, p2 = met["players"]
assert (p1["x"], p1["y"], p1["floor"]) == (p2["x"], p2["y"], p2["floor"]), (p1, p2)
assert met["meetingFlag"] in (-1, 1), met["meetingFlag"]
lives, closing = [p2["lives"]], None
for k in range(1, weapons + 1):
    path = os.path.join(work, "hit-%d.json" % k)
    if not os.path.exists(path):
        break
    d = json.load(open(path))
    lives.append(d["players"][1]["lives"])
    if d["screen"] == "closing":
        closing = d
        break
assert closing is not None, ("the strikes brought the game to an end", lives)
assert closing["players"][1]["lives"] <= 0 < closing["players"][0]["lives"], closing["players"]
assert all(a >= b for a, b in zip(lives, lives[1:])), lives
tones = [line.split() for line in open(os.path.join(work, "tones.log"))]
last = [int(float(t[1])) for t in tones[-10:]]
assert last == list(range(100, 1001, 100)), ("the winner's rising sweep", last)
PY
echo "duel to a winner: all passed"
