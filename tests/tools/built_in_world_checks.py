#!/usr/bin/env python3
"""The built-in building's checker catches a broken building: the committed tables pass
every check, and each one-value change below makes the check named beside it fail.

usage: built_in_world_checks.py SOURCE_DIR
"""
import json
import pathlib
import sys

SOURCE = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
sys.dont_write_bytecode = True
sys.path.insert(0, str(SOURCE / "tools" / "built_in_world"))

import check  # noqa: E402
from facts import (COLUMNS, DARK, FLOORS, OPEN_EAST, OPEN_NORTH, OPEN_SOUTH, ROWS,  # noqa: E402
                   STAIRS_UP, empty_grid)


def committed_building():
    copy = json.loads((SOURCE / "world" / "built_in_world.json").read_text())
    building = {}
    for table in ("maze", "items"):
        grid = empty_grid()
        for floor in range(1, FLOORS + 1):
            for y in range(1, ROWS + 1):
                for x in range(1, COLUMNS + 1):
                    grid[floor][y][x] = copy[table][floor - 1][y - 1][x - 1]
        building[table] = grid
    return building


def failed_checks(building):
    checks = check.Checks()
    check.check_building(building, checks)
    return [what for what, ok, _ in checks.results if not ok]


def set_bits(table, x, y, floor, bits):
    return lambda b: b[table][floor][y].__setitem__(x, b[table][floor][y][x] | bits)


def clear_bits(table, x, y, floor, bits):
    return lambda b: b[table][floor][y].__setitem__(x, b[table][floor][y][x] & ~bits)


def put(table, x, y, floor, value):
    return lambda b: b[table][floor][y].__setitem__(x, value)


# (what is changed, the change, words of the check that must fail)
CASES = [
    ("a passage out of the building", set_bits("maze", 5, 1, 2, OPEN_NORTH), "leads out of the building"),
    ("an opening with no way back", set_bits("maze", 2, 5, 1, OPEN_EAST), "unmatched openings"),
    ("a stair beside the stairwell", set_bits("maze", 3, 7, 1, STAIRS_UP), "stair bits only"),
    ("a dark room outside the blocks", set_bits("maze", 2, 2, 4, DARK), "Dark exactly"),
    ("a dark block room lit", clear_bits("maze", 16, 13, 3, DARK), "Dark exactly"),
    ("a room no one can enter", clear_bits("maze", 2, 1, 1, OPEN_SOUTH), "can be reached from"),
    ("a room with no exit", put("maze", 1, 1, 1, 0), "every maze value lies in 1..79"),
    ("an item shown, never laid down", put("items", 2, 3, 2, 13), "lie nowhere"),
    ("a start room with an item", put("items", 1, 1, 3, 2), "start rooms on floor 3 are empty"),
    ("a special item moved", put("items", 3, 6, 3, 0), "special item lies at its listed rooms"),
]


def main():
    faults = []
    untouched = failed_checks(committed_building())
    if untouched:
        faults.append(f"the committed building fails: {untouched}")
    for what, change, expected in CASES:
        building = committed_building()
        change(building)
        failed = failed_checks(building)
        if not any(expected in name for name in failed):
            faults.append(f"{what}: no check containing '{expected}' failed (failed: {failed})")
    for fault in faults:
        print(fault)
    print(f"{len(CASES) - len(faults)} of {len(CASES)} changes caught")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
