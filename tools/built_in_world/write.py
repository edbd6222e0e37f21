"""Writes the finished building as plain data: a C++ header of constexpr tables for the
program, and the same tables with the facts they were checked against as JSON for the tests."""

import json

from facts import (
    ARMOUR_CHANGES, CATALOGUE, CATALOGUE_LINE_LENGTH, COLUMNS, DARK_BLOCKS, DARK_FLOOR,
    DEAD_ENDS, EMPTY_ROOMS, EVERYDAY_COUNTS, FLOOR1_ROW1, FLOOR3_EMPTIED, FLOOR_NAMES, FLOORS,
    FORBIDDEN_ITEMS, GIVEN_ROWS, MOLLERMOLLER_STARTS, ONE_WAY_OPENINGS, ROOFTROUBLE_STARTS,
    ROWS, SPECIAL_ITEMS, STAIRWELL, STAIRWELL_VALUES, START_ROOMS, roamer_starts)

TOOL = "tools/built_in_world/main.py"


def item_texts():
    """The catalogue as the program holds it: every line blank-padded to its full length."""
    return [[line.ljust(CATALOGUE_LINE_LENGTH) for line in entry] for entry in CATALOGUE]


def floor_rows(grid, floor):
    return [[grid[floor][y][x] for x in range(1, COLUMNS + 1)] for y in range(1, ROWS + 1)]


# ---- the C++ header ----------------------------------------------------------------------

HEADER_TOP = """\
// The program's own building as plain tables, read by world/built_in_world.cpp.
//
// Made by {tool} (seed {seed}), which designs the free rooms around the
// given ones and checks every property of the tables: change the tool and run it again
// rather than editing this file. world/built_in_world.json holds the same tables for the tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/world.h"
"""


def grid_table(name, what, grid):
    lines = [f"// {what}, [floor - 1][y - 1][x - 1].",
             f"inline constexpr std::int16_t {name}[Floors][Rows][Columns] = {{"]
    for floor in range(1, FLOORS + 1):
        lines.append(f"    // floor {floor}, {FLOOR_NAMES[floor]}")
        lines.append("    {")
        for row in floor_rows(grid, floor):
            lines.append("        {" + ", ".join(f"{v:2d}" for v in row) + "},")
        lines.append("    },")
    lines.append("};")
    return lines


def cpp_header(seed, building):
    lines = [HEADER_TOP.format(tool=TOOL, seed=seed),
             "// x, y, floor of Roamer slots 1..40 (index slot - 1); within each kind five per "
             "floor,",
             "// floor 1 first.",
             "inline constexpr std::int16_t BuiltInRoamerStarts[RoamerCount][3] = {"]
    for slot, (x, y, floor) in enumerate(roamer_starts(), start=1):
        if slot in (1, 21):
            kind = "Rooftroubles, slots 1..20" if slot == 1 else "Mollermollers, slots 21..40"
            lines.append(f"    // {kind}")
        lines.append(f"    {{{x}, {y}, {floor}}},")
    lines.append("};")
    lines.append("")
    lines += grid_table("BuiltInMaze", "The CellFlags of every room", building["maze"])
    lines.append("")
    lines += grid_table("BuiltInItems", "The ItemId of every room (0: empty)", building["items"])
    lines.append("")
    lines.append("// Line 1 and line 2 of the catalogue entry of ItemId 0 to 34.")
    lines.append("inline constexpr std::string_view BuiltInItemTexts[ItemIdCount][2] = {")
    lines += [f'    {{"{first}", "{second}"}},' for first, second in item_texts()]
    lines.append("};")
    return "\n".join(lines) + "\n"


# ---- the JSON copy -----------------------------------------------------------------------

def facts_record():
    return {
        "givenRows": [{"floor": floor, "row": row, "firstColumn": first, "values": values}
                      for (floor, row), (first, values) in GIVEN_ROWS.items()],
        "stairwell": {"x": STAIRWELL[0], "y": STAIRWELL[1],
                      "values": [STAIRWELL_VALUES[f] for f in range(1, FLOORS + 1)]},
        "darkFloor": DARK_FLOOR,
        "darkBlocks": [{"columns": list(columns), "rows": list(rows)}
                       for columns, rows in DARK_BLOCKS],
        "startRooms": [{"x": x, "y": y, "floor": f, "value": value}
                       for (x, y, f), value in START_ROOMS.items()],
        "deadEnds": [DEAD_ENDS[f] for f in range(1, FLOORS + 1)],
        "oneWayOpenings": [{"x": x, "y": y, "floor": f, "bit": bit}
                           for x, y, f, bit in ONE_WAY_OPENINGS],
        "rooftroubleStarts": [list(xy) for xy in ROOFTROUBLE_STARTS],
        "mollermollerStarts": [list(xy) for xy in MOLLERMOLLER_STARTS],
        "everydayCounts": [[item, count] for item, count in EVERYDAY_COUNTS.items()],
        "floor1Row1": FLOOR1_ROW1,
        "emptyRooms": [EMPTY_ROOMS[f] for f in range(1, FLOORS + 1)],
        "armourChanges": [{"floor": f, "rooms": rooms, "added": added}
                          for f, (rooms, added) in ARMOUR_CHANGES.items()],
        "groundFloorEmptied": list(FLOOR3_EMPTIED),
        "forbiddenItems": FORBIDDEN_ITEMS,
        "specialItems": [{"item": item, "rooms": [list(xy) for xy in rooms]}
                         for item, rooms in SPECIAL_ITEMS.items()],
    }


def is_flat(value):
    """A plain value, or a list of plain values."""
    if isinstance(value, list):
        return not any(isinstance(item, (list, dict)) for item in value)
    return not isinstance(value, dict)


def json_text(value, indent=0):
    """JSON with every list of plain values on one line, so a table row reads as one."""
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict) and all(is_flat(item) for item in value.values()):
        return pad + json.dumps(value)
    if isinstance(value, dict):
        items = [f"{inner}{json.dumps(key)}: {json_text(item, indent + 2).lstrip()}"
                 for key, item in value.items()]
        return pad + "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if not is_flat(value):
        return pad + "[\n" + ",\n".join(json_text(item, indent + 2) for item in value) + \
            "\n" + pad + "]"
    return pad + json.dumps(value)


def json_copy(seed, building):
    record = {
        "madeBy": f"{TOOL} --seed {seed}: do not edit, run the tool",
        "roamerStarts": [list(start) for start in roamer_starts()],
        "maze": [floor_rows(building["maze"], f) for f in range(1, FLOORS + 1)],
        "items": [floor_rows(building["items"], f) for f in range(1, FLOORS + 1)],
        "itemTexts": item_texts(),
        "facts": facts_record(),
    }
    return json_text(record) + "\n"
