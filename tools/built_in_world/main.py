#!/usr/bin/env python3
"""Makes the program's own building: designs it, checks it and writes it as plain data.

    python3 tools/built_in_world/main.py [--seed N] [--draw] [--check]

writes world/built_in_tables.h (the constexpr tables the program reads) and
world/built_in_world.json (the same tables and the facts they were checked against, for the
tests). The same seed always gives the same building, on any Python. --check writes nothing:
it fails when either file on disk is not what this tool makes.
"""

import argparse
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # runs from the source tree, which may belong to another user

import check
import design
import draw
import write
from facts import FLOOR_NAMES, FLOORS
from stream import Stream

DEFAULT_SEED = 1
WORLD_FOLDER = Path(__file__).resolve().parent.parent.parent / "world"


def outputs(seed, building):
    return {WORLD_FOLDER / "built_in_tables.h": write.cpp_header(seed, building),
            WORLD_FOLDER / "built_in_world.json": write.json_copy(seed, building)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--draw", action="store_true", help="also print the plan of every floor")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when an output file differs from what is made")
    arguments = parser.parse_args()

    checks = check.Checks()
    check.check_given_rooms(checks)
    maze, items = design.design(Stream(arguments.seed))
    building = {"maze": maze, "items": items}
    check.check_building(building, checks)
    if arguments.draw:
        for floor in range(1, FLOORS + 1):
            print(f"Floor {floor}, {FLOOR_NAMES[floor]}:\n{draw.draw_floor(maze, floor)}\n")
    print(f"Built-in building, seed {arguments.seed}:")
    if not checks.report():
        return 1
    stale = 0
    for path, text in outputs(arguments.seed, building).items():
        if arguments.check:
            current = path.read_text() if path.exists() else ""
            stale += current != text
            print(f"{path} is {'up to date' if current == text else 'not what this tool makes'}")
        else:
            path.write_text(text)
            print(f"wrote {path}")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
