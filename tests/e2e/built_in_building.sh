# Options 4 and 5 switched off on the options screen: the game runs on the built-in
# building and item layout exactly as the program's tables hold them.
source "$(dirname "$0")/common.bash"

run_script built_in "ENTER ENTER ENTER" "4 5" "ENTER" "dump $work/game.json"

python3 - "$work/game.json" "$source_dir/world/built_in_world.cpp" <<'PY'
import json, re, sys
dump = json.load(open(sys.argv[1]))
# The quoted table lines of 17 fields, in reading order: 80 maze rows, then 80 item rows.
rows = [line for line in re.findall(r'^\s*"([^"]*)",\s*$', open(sys.argv[2]).read(), re.M)
        if line.count(",") == 16]
assert len(rows) == 160, len(rows)
values = [[int(field) if field.strip() else 0 for field in row.split(",")] for row in rows]
for table, first in (("maze", 0), ("items", 80)):
    for n in range(80):
        floor, y = n // 20, n % 20
        assert dump[table][floor][y] == values[first + n], (table, floor + 1, y + 1)
assert dump["options"]["generateMaze"] is False and dump["options"]["randomItems"] is False
assert dump["maze"][2][0][0] == 6 and dump["maze"][2][19][16] == 8
PY
echo "built-in building: all passed"
