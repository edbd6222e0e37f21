# A whole duel on the built-in building, from the title screen to the winner's sweep, played
# from the committed script of the duel replay: player 1 gathers the weapons of the ground
# floor, player 2 walks to him, and player 1 strikes until player 2 has no lives left. The
# replay pins every value; this test says what the duel must show whatever the values are.
source "$(dirname "$0")/common.bash"

replay=$source_dir/tests/replays/duel_to_a_winner.txt
sed -E "s#^(dump|shot) #\1 $work/#" "$replay" > "$work/duel.txt"
read -r -a arguments <<< "$(sed -n 's/^# args://p' "$replay")"
"$snorvels" --headless --script "$work/duel.txt" "${arguments[@]}" --tone-log "$work/tones.log"

python3 - "$work" <<'PY'
import glob, json, os, sys
work = sys.argv[1]
weapons = {2, 5}  # the sword and the bounty hunter's rifle
armed = json.load(open(os.path.join(work, "armed.json")))
held = [i for i in armed["players"][0]["inventory"] if i in weapons]
assert len(held) >= 3, ("player 1 holds at least three weapons", armed["players"][0])
met = json.load(open(os.path.join(work, "met.json")))
p1, p2 = met["players"]
assert (p1["x"], p1["y"], p1["floor"]) == (p2["x"], p2["y"], p2["floor"]), (p1, p2)
assert met["meetingFlag"] in (-1, 1), met["meetingFlag"]
hits = sorted(glob.glob(os.path.join(work, "hit-*.json")), key=lambda p: int(p.split("-")[-1][:-5]))
dumps = [json.load(open(p)) for p in hits]
lives = [p2["lives"]] + [d["players"][1]["lives"] for d in dumps]
assert all(a >= b for a, b in zip(lives, lives[1:])), ("player 2 only loses lives", lives)
assert [d["screen"] for d in dumps][:-1] == ["game"] * (len(dumps) - 1), [d["screen"] for d in dumps]
closing = dumps[-1]
assert closing["screen"] == "closing", ("the last strike ends the game", lives)
assert closing["players"][1]["lives"] <= 0 < closing["players"][0]["lives"], closing["players"]
assert len(held) >= len(dumps), ("every strike used a weapon of its own", len(held), len(dumps))
assert os.path.exists(os.path.join(work, "closing.png")), "the closing screen was shot"
tones = [line.split() for line in open(os.path.join(work, "tones.log"))]
last = [int(float(t[1])) for t in tones[-10:]]
assert last == list(range(100, 1001, 100)), ("the winner's rising sweep", last)
PY
echo "duel to a winner: all passed"
