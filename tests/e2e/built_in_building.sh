# Options 4 and 5 switched off on the options screen: the game runs on the built-in
# building and item layout exactly as the program's tables hold them.
source "$(dirname "$0")/common.bash"

run_script built_in "ENTER ENTER ENTER" "4 5" "ENTER" "dump $work/game.json"

python3 - "$work/game.json" "$source_dir/world/built_in_world.json" <<'PY'
import json, sys
dump = json.load(open(sys.argv[1]))
# The generator's JSON copy of the tables the program is built with.
built_in = json.load(open(sys.argv[2]))
for table in ("maze", "items"):
    assert len(built_in[table]) == 4, table
    for floor in range(4):
        for y in range(20):
            assert dump[table][floor][y] == built_in[table][floor][y], (table, floor + 1, y + 1)
assert dump["options"]["generateMaze"] is False and dump["options"]["randomItems"] is False
assert dump["maze"][2][0][0] == 6 and dump["maze"][2][19][16] == 8
PY
echo "built-in building: all passed"
