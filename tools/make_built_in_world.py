#!/usr/bin/env python3
"""Makes the program's own building and writes it as world/built_in_world.cpp.

The building is fixed in part: a few rows of every floor, the one stairwell, the dark blocks
and start rooms, the seven one-way openings, how many dead ends each floor has, the item
counts and where the special items lie. This tool designs the rest around those facts so
that every room of all four floors can be reached from both start rooms and can get back,
checks every fact on the finished tables, prints what it checked and writes the C++ source
(the tables as text lines, and the read cursor set-up uses).

    python3 tools/make_built_in_world.py [--seed N] [--output FILE] [--check]

The same seed always gives the same building. --check writes nothing: it fails when the
file on disk is not what this tool makes.
"""

import argparse
import random
import sys
from pathlib import Path

COLUMNS, ROWS, FLOORS = 17, 20, 4

OPEN_NORTH, OPEN_EAST, OPEN_SOUTH, OPEN_WEST = 1, 2, 4, 8
STAIRS_DOWN, STAIRS_UP, DARK = 16, 32, 64
EXIT_BITS = 63
ALL_BITS = 127
LARGEST_CELL = 79

# (bit, dx, dy, dfloor, the bit the neighbour needs for a two-way passage)
DIRECTIONS = [
    (OPEN_NORTH, 0, -1, 0, OPEN_SOUTH),
    (OPEN_EAST, 1, 0, 0, OPEN_WEST),
    (OPEN_SOUTH, 0, 1, 0, OPEN_NORTH),
    (OPEN_WEST, -1, 0, 0, OPEN_EAST),
    (STAIRS_DOWN, 0, 0, -1, STAIRS_UP),
    (STAIRS_UP, 0, 0, 1, STAIRS_DOWN),
]
FLAT_DIRECTIONS = DIRECTIONS[:4]

DEFAULT_SEED = 1
OUTPUT = Path(__file__).resolve().parent.parent / "world" / "built_in_world.cpp"

# ---- what the building must be -----------------------------------------------------------

# (floor, row): (first column, values from that column on)
GIVEN_ROWS = {
    (1, 1): (1, [6, 14, 14, 14, 14, 14, 12, 6, 14, 10, 14, 10, 14, 10, 12, 6, 12]),
    (1, 10): (1, [7, 10, 11, 10, 11, 14, 15, 8, 39, 10, 10, 14, 10, 13, 6, 9, 5]),
    (1, 20): (1, [3, 9, 1, 3, 11, 11, 11, 11, 11, 11, 9, 3, 11, 8, 3, 11, 9]),
    (2, 1): (1, [6, 10, 10, 10, 10, 10, 10, 10, 14, 10, 10, 10, 10, 10, 10, 10, 12]),
    (2, 10): (1, [5, 5, 3, 12, 7, 9, 7, 13, 53, 5, 5, 3, 12, 7, 9, 5, 5]),
    (3, 1): (1, [6, 10, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 12]),
    (3, 10): (1, [7, 12, 6, 14, 13, 7, 15, 15, 63, 15, 15, 15, 13, 5, 7, 15, 13]),
    (3, 12): (1, [6, 12, 3, 9, 5, 7, 15, 15, 15, 15, 15, 15, 13, 5, 71, 79, 77]),
    (3, 13): (15, [71, 79, 77]),
    (3, 14): (15, [71, 79, 77]),
    (3, 15): (1, [5, 4, 3, 11, 9, 3, 11, 11, 11, 11, 11, 11, 9, 5, 67, 75, 73]),
    (3, 17): (1, [5, 7, 15, 15, 15, 15, 13, 70, 78, 13, 6, 13, 5, 5, 6, 10, 9]),
    (3, 18): (8, [71, 79]),
    (3, 19): (1, [5, 3, 11, 15, 11, 11, 9, 67, 75, 13, 5, 7, 12, 3, 14, 13, 1]),
    (4, 1): (1, [6, 10, 10, 10, 10, 10, 14, 10, 10, 10, 10, 10, 10, 10, 10, 10, 12]),
    (4, 10): (1, [5, 5, 5, 5, 5, 5, 5, 6, 26, 9, 1, 5, 5, 5, 5, 5, 5]),
    (4, 20): (1, [3, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 9]),
}

STAIRWELL = (9, 10)
STAIRWELL_VALUES = {1: 39, 2: 53, 3: 63, 4: 26}

DARK_FLOOR = 3
DARK_BLOCKS = [((15, 17), (12, 15)), ((8, 9), (17, 19))]  # (columns, rows), both inclusive

START_ROOMS = {(1, 1, 3): 6, (17, 20, 3): 8}
START_CELLS_XY = {(x, y) for x, y, _ in START_ROOMS}

DEAD_ENDS = {1: 29, 2: 30, 3: 5, 4: 13}

# (x, y, floor, bit): openings whose neighbour lacks the matching bit
ONE_WAY_OPENINGS = [
    (7, 20, 1, OPEN_NORTH), (8, 20, 1, OPEN_NORTH), (9, 20, 1, OPEN_NORTH),
    (10, 20, 1, OPEN_NORTH), (13, 18, 2, OPEN_SOUTH), (13, 19, 2, OPEN_SOUTH),
    (14, 19, 2, OPEN_WEST),
]

ROOFTROUBLE_STARTS = [(1, 10), (15, 11), (10, 12), (5, 17), (6, 19)]
MOLLERMOLLER_STARTS = [(2, 2), (10, 16), (8, 12), (17, 17), (6, 20)]

EVERYDAY_COUNTS = {1: 28, 2: 28, 3: 40, 4: 38, 5: 27, 6: 7, 7: 5, 8: 6, 10: 18, 11: 9,
                   12: 4, 26: 4}
FLOOR1_ROW1 = [0, 0, 4, 0, 0, 1, 3, 7, 2, 0, 4, 4, 0, 5, 11, 11, 1]
KOGELVRIJ_VEST, SCHILD = 12, 26
EMPTY_ROOMS = {1: 126, 2: 126, 3: 90, 4: 124}
FLOOR2_CHANGES, FLOOR4_CHANGES, FLOOR4_ADDED = 4, 5, 2
FLOOR3_EMPTIED = (6, 10)
FORBIDDEN_ITEMS = [9, 13, 14, 15, 16, 17, 18, 19, 20, 25, 33]

SPECIAL_ITEMS = {  # on floor 3 only
    21: [(3, 6), (11, 12)],
    22: [(4, 16), (13, 17)],
    23: [(15, 3), (4, 4), (1, 10), (13, 13), (9, 15), (7, 18)],
    24: [(14, 12), (2, 16)],
    27: [(7, 4), (11, 4), (15, 6), (4, 7), (7, 8), (13, 11), (15, 15), (9, 16)],
    28: [(11, 11), (5, 17)],
    29: [(9, 3), (3, 5), (3, 14), (11, 19), (14, 19)],
    30: [(7, 3), (7, 20)],
    31: [(13, 3), (15, 5), (10, 17)],
    32: [(6, 3), (14, 8), (9, 13), (15, 13)],
    34: [(5, 14)],
}

CATALOGUE = [
    ("   - Niets -   ", "               "),
    ("  Bagagezuiger ", "    in doos    "),
    ("    Zwaard     ", "               "),
    ("      doos     ", "  Snorvelvoer  "),
    ("    Instant    ", "   Trapdoor    "),
    (" Bountyhunter- ", "    geweer     "),
    ("   Bibberend   ", "      Mens     "),
    ("Baby-snorveltje", "  net uit ei ! "),
    (" Bagagezuiger  ", "               "),
    ("    Valdeur    ", "               "),
    (" Levenselyxer  ", "               "),
    ("Snorvelformaat ", " Lasergeweeer  "),
    ("   Kogelvrij   ", "      Vest     "),
    ("      Tip      ", "               "),
    ("  Rooftrouble  ", "               "),
    ("", ""), ("", ""), ("", ""), ("", ""), ("", ""), ("", ""),
    (" Bountyhunter- ", "    Duikpak    "),
    ("    Snorvel-   ", "    Duikpak    "),
    ("   Anti-Muur-  ", "    Elixer     "),
    ("    Fakkel     ", "               "),
    ("  Hier kun je  ", "  niets zien!  "),
    ("    Schild     ", "               "),
    ("Moller in doos ", "               "),
    ("    Moller     ", "               "),
    ("   Slapende    ", "   Vleermuis   "),
    ("   Vleermuis   ", "               "),
    (" Boobytrap in  ", "     doos      "),
    ("   Boobytrap!  ", "               "),
    (" Mollermoller  ", "               "),
    ("   Magische    ", "    spiegel    "),
]
CATALOGUE_LINE_LENGTH = 15

FLOOR_NAMES = {1: "the underwater part", 2: "the cellar", 3: "the ground floor",
               4: "the Hi-Tech floor"}

# How each floor is laid out where nothing is given. A maze grows as a tree from the
# stairwell: `keep_on` is the chance to carry on from the newest room (long winding corridors)
# rather than from any room already reached (short branches); `upright` weighs steps north and
# south against steps east and west; `loops` passages are then added between rooms that already
# have two exits, so the chase has ways round; the dead-end count is made exact last.
FLOOR_STYLES = {
    1: {"keep_on": 0.80, "upright": 1.0, "loops": 14},
    2: {"keep_on": 0.85, "upright": 1.0, "loops": 10},
    3: {"keep_on": 0.35, "upright": 1.0, "loops": 150},
    4: {"keep_on": 0.90, "upright": 6.0, "loops": 18},
}


def cells_of_floor():
    return [(x, y) for y in range(1, ROWS + 1) for x in range(1, COLUMNS + 1)]


def inside(x, y, floor=1):
    return 1 <= x <= COLUMNS and 1 <= y <= ROWS and 1 <= floor <= FLOORS


def exit_count(value):
    return bin(value & EXIT_BITS).count("1")


def in_dark_block(x, y, floor):
    return floor == DARK_FLOOR and any(
        columns[0] <= x <= columns[1] and rows[0] <= y <= rows[1]
        for columns, rows in DARK_BLOCKS)


def given_cells():
    """{(x, y, floor): value} of every cell whose value is laid down."""
    given = {}
    for (floor, y), (first, values) in GIVEN_ROWS.items():
        for offset, value in enumerate(values):
            given[(first + offset, y, floor)] = value
    for floor, value in STAIRWELL_VALUES.items():
        given[(STAIRWELL[0], STAIRWELL[1], floor)] = value
    for cell, value in START_ROOMS.items():
        given[cell] = value
    return given


def empty_grid():
    return [[[0] * (COLUMNS + 1) for _ in range(ROWS + 1)] for _ in range(FLOORS + 1)]


# ---- the maze ----------------------------------------------------------------------------

class FloorPlan:
    """One floor while it is designed: each pair of side-by-side rooms is a passage whose two
    halves (the bit in either room) are laid down, or free to choose when neither room is
    given. A free passage is open both ways or closed."""

    def __init__(self, floor, given):
        self.floor = floor
        self.given = {(x, y): v for (x, y, f), v in given.items() if f == floor}
        self.bits = {cell: 0 for cell in cells_of_floor()}
        self.free_passages = []  # ((x, y), (x2, y2), bit in the first, bit in the second)
        for (x, y), value in self.given.items():
            self.bits[(x, y)] = value
        one_way = {(x, y, bit) for x, y, f, bit in ONE_WAY_OPENINGS if f == floor}
        for x, y in cells_of_floor():
            for bit, dx, dy, _, back in FLAT_DIRECTIONS[1:3]:  # each pair once: east, south
                other = (x + dx, y + dy)
                if not inside(*other):
                    continue
                self.lay_passage((x, y), other, bit, back, one_way)

    def lay_passage(self, here, there, bit, back, one_way):
        here_given, there_given = here in self.given, there in self.given
        forwards = (here[0], here[1], bit) in one_way
        backwards = (there[0], there[1], back) in one_way
        if forwards:
            self.bits[here] |= bit
        if backwards:
            self.bits[there] |= back
        if forwards or backwards:
            return  # a one-way opening: the other half stays closed
        if here_given and not there_given and self.given[here] & bit:
            self.bits[there] |= back
        elif there_given and not here_given and self.given[there] & back:
            self.bits[here] |= bit
        elif not here_given and not there_given:
            self.free_passages.append((here, there, bit, back))

    def is_open(self, passage):
        here, there, bit, back = passage
        return bool(self.bits[here] & bit) and bool(self.bits[there] & back)

    def set_open(self, passage, open_):
        here, there, bit, back = passage
        if open_:
            self.bits[here] |= bit
            self.bits[there] |= back
        else:
            self.bits[here] &= ~bit
            self.bits[there] &= ~back

    def two_way_neighbours(self, cell):
        x, y = cell
        for bit, dx, dy, _, back in FLAT_DIRECTIONS:
            other = (x + dx, y + dy)
            if inside(*other) and self.bits[cell] & bit and self.bits[other] & back:
                yield other

    def joined_by_two_way(self):
        """True when every room is reached from the stairwell through two-way passages; one-way
        openings then only add ways, so every room can reach every other."""
        seen = {STAIRWELL}
        todo = [STAIRWELL]
        while todo:
            for other in self.two_way_neighbours(todo.pop()):
                if other not in seen:
                    seen.add(other)
                    todo.append(other)
        return len(seen) == COLUMNS * ROWS

    def dead_ends(self):
        return sum(1 for cell in cells_of_floor() if exit_count(self.bits[cell]) == 1)


def grow_tree(plan, style, rng):
    """Opens free passages as a tree grown from the stairwell until every room is reached."""
    free_by_cell = {}
    for passage in plan.free_passages:
        free_by_cell.setdefault(passage[0], []).append((passage, passage[1]))
        free_by_cell.setdefault(passage[1], []).append((passage, passage[0]))
    reached = set()
    growing = []

    def reach(cell):
        # Rooms joined by laid-down two-way passages come along at once.
        todo = [cell]
        reached.add(cell)
        while todo:
            here = todo.pop()
            growing.append(here)
            for other in sorted(plan.two_way_neighbours(here)):
                if other not in reached:
                    reached.add(other)
                    todo.append(other)

    reach(STAIRWELL)
    while growing:
        index = len(growing) - 1 if rng.random() < style["keep_on"] else rng.randrange(len(growing))
        here = growing[index]
        ways = [(passage, other) for passage, other in free_by_cell.get(here, [])
                if other not in reached]
        if not ways:
            growing.pop(index)
            continue
        weights = [style["upright"] if other[0] == here[0] else 1.0 for _, other in ways]
        passage, other = rng.choices(ways, weights)[0]
        plan.set_open(passage, True)
        reach(other)
    return len(reached) == COLUMNS * ROWS


def add_loops(plan, count, rng):
    """Opens passages between rooms that already have two exits or more, which leaves the
    dead-end count as it is."""
    closed = [p for p in plan.free_passages if not plan.is_open(p)]
    rng.shuffle(closed)
    for passage in closed:
        if count == 0:
            return
        here, there = passage[0], passage[1]
        if exit_count(plan.bits[here]) >= 2 and exit_count(plan.bits[there]) >= 2:
            plan.set_open(passage, True)
            count -= 1


def settle_dead_ends(plan, wanted, rng):
    """Opens passages out of dead ends, or closes passages on a loop next to a corridor room,
    one at a time until the floor has exactly the wanted number of dead ends."""
    for _ in range(2000):
        have = plan.dead_ends()
        if have == wanted:
            return True
        passages = list(plan.free_passages)
        rng.shuffle(passages)
        for passage in passages:
            exits = sorted(exit_count(plan.bits[c]) for c in passage[:2])
            if have > wanted and not plan.is_open(passage):
                gain = exits.count(1)
                if gain == 1 or (gain == 2 and have - wanted >= 2):
                    plan.set_open(passage, True)
                    break
            elif have < wanted and plan.is_open(passage):
                loss = exits.count(2)
                if exits[0] >= 2 and (loss == 1 or (loss == 2 and wanted - have >= 2)):
                    plan.set_open(passage, False)
                    if plan.joined_by_two_way():
                        break
                    plan.set_open(passage, True)
        else:
            return False
    return False


def design_floor(floor, given, rng):
    for _ in range(200):
        plan = FloorPlan(floor, given)
        style = FLOOR_STYLES[floor]
        if not grow_tree(plan, style, rng):
            raise SystemExit(f"floor {floor}: the given rows cut rooms off from the stairwell")
        add_loops(plan, style["loops"], rng)
        if settle_dead_ends(plan, DEAD_ENDS[floor], rng) and plan.joined_by_two_way():
            return plan
    raise SystemExit(f"floor {floor}: found no layout with {DEAD_ENDS[floor]} dead ends")


def design_maze(rng):
    given = given_cells()
    maze = empty_grid()
    for floor in range(1, FLOORS + 1):
        plan = design_floor(floor, given, rng)
        for (x, y), value in plan.bits.items():
            maze[floor][y][x] = value
    return maze


# ---- the items ---------------------------------------------------------------------------

def crowding(places, cell, item):
    """How close the other rooms holding this item (or nothing) lie to the cell."""
    x, y = cell
    total = 0.0
    for other in places[item]:
        if other != cell:
            distance = abs(other[0] - x) + abs(other[1] - y)
            total += 1.0 / (distance * distance)
    return total


def holds_everyday_item(item):
    return item not in (0, KOGELVRIJ_VEST, SCHILD)


def spread_items(layout, movable, rng, rounds):
    """Swaps the items of two rooms whenever that leaves both less crowded by their kind, so
    no kind gathers in one spot; empty rooms spread the same way."""
    places = {}
    for x, y in cells_of_floor():
        places.setdefault(layout[y][x], set()).add((x, y))
    for _ in range(rounds):
        a, b = rng.sample(movable, 2)
        item_a, item_b = layout[a[1]][a[0]], layout[b[1]][b[0]]
        if item_a == item_b:
            continue
        # (6, 10) keeps an everyday item that is no armour: floor 3 lacks just that one.
        if (a == FLOOR3_EMPTIED and not holds_everyday_item(item_b)) or (
                b == FLOOR3_EMPTIED and not holds_everyday_item(item_a)):
            continue
        before = crowding(places, a, item_a) + crowding(places, b, item_b)
        places[item_a].discard(a)
        places[item_b].discard(b)
        after = crowding(places, b, item_a) + crowding(places, a, item_b)
        if after < before:
            layout[a[1]][a[0]], layout[b[1]][b[0]] = item_b, item_a
            places[item_a].add(b)
            places[item_b].add(a)
        else:
            places[item_a].add(a)
            places[item_b].add(b)


def design_everyday_layout(rng):
    layout = [[0] * (COLUMNS + 1) for _ in range(ROWS + 1)]
    for x, item in enumerate(FLOOR1_ROW1, start=1):
        layout[1][x] = item
    special_cells = {cell for cells in SPECIAL_ITEMS.values() for cell in cells}
    kept_empty = special_cells | START_CELLS_XY  # the players start in these on floor 3
    movable = [cell for cell in cells_of_floor() if cell[1] > 1 and cell not in kept_empty]
    still_to_place = dict(EVERYDAY_COUNTS)
    for item in FLOOR1_ROW1:
        if item:
            still_to_place[item] -= 1
    items = [item for item, count in sorted(still_to_place.items()) for _ in range(count)]
    items += [0] * (len(movable) - len(items))
    rng.shuffle(items)
    if not holds_everyday_item(items[movable.index(FLOOR3_EMPTIED)]):
        swap = next(i for i, item in enumerate(items) if holds_everyday_item(item))
        here = movable.index(FLOOR3_EMPTIED)
        items[here], items[swap] = items[swap], items[here]
    for (x, y), item in zip(movable, items):
        layout[y][x] = item
    spread_items(layout, movable, rng, rounds=30000)
    return layout


def cells_holding(layout, item):
    return [cell for cell in cells_of_floor() if layout[cell[1]][cell[0]] == item]


def exchange(layout, cells):
    for x, y in cells:
        layout[y][x] = SCHILD if layout[y][x] == KOGELVRIJ_VEST else KOGELVRIJ_VEST


def design_items(rng):
    everyday = design_everyday_layout(rng)
    vests, shields = cells_holding(everyday, KOGELVRIJ_VEST), cells_holding(everyday, SCHILD)
    items = [None] + [[row[:] for row in everyday] for _ in range(FLOORS)]

    # The cellar swaps two vests and two shields for each other.
    exchange(items[2], rng.sample(vests, 2) + rng.sample(shields, 2))

    # The Hi-Tech floor has more armour: one vest becomes a shield, two shields become vests,
    # and two empty rooms get a vest and a shield.
    exchange(items[4], rng.sample(vests, 1) + rng.sample(shields, 2))
    empty = [c for c in cells_holding(everyday, 0) if c[1] > 1 and c not in START_CELLS_XY]
    added = rng.sample(empty, FLOOR4_ADDED)
    items[4][added[0][1]][added[0][0]] = KOGELVRIJ_VEST
    items[4][added[1][1]][added[1][0]] = SCHILD

    # The ground floor: a vest and a shield change places, (6, 10) is empty, and the special
    # items lie in rooms the everyday layout leaves empty.
    exchange(items[3], rng.sample(vests, 1) + rng.sample(shields, 1))
    items[3][FLOOR3_EMPTIED[1]][FLOOR3_EMPTIED[0]] = 0
    for item, cells in SPECIAL_ITEMS.items():
        for x, y in cells:
            items[3][y][x] = item
    grid = empty_grid()
    for floor in range(1, FLOORS + 1):
        for x, y in cells_of_floor():
            grid[floor][y][x] = items[floor][y][x]
    return grid


# ---- the checks --------------------------------------------------------------------------

def all_cells():
    return [(x, y, f) for f in range(1, FLOORS + 1) for x, y in cells_of_floor()]


def cell_value(grid, cell):
    x, y, floor = cell
    return grid[floor][y][x]


def step(cell, direction):
    bit, dx, dy, dfloor, back = direction
    return (cell[0] + dx, cell[1] + dy, cell[2] + dfloor)


def unmatched_openings(maze):
    found = []
    for cell in all_cells():
        for direction in DIRECTIONS:
            bit, back = direction[0], direction[4]
            there = step(cell, direction)
            if cell_value(maze, cell) & bit and inside(*there) and not cell_value(maze, there) & back:
                found.append((cell[0], cell[1], cell[2], bit))
    return found


def reached_from(maze, start, backwards=False):
    """Rooms a mover can reach from the start by the rule of passage (the bit of the room
    stood in counts, the room entered is not consulted), or, backwards, the rooms from which
    the start can be reached."""
    seen = {start}
    todo = [start]
    while todo:
        here = todo.pop()
        for direction in DIRECTIONS:
            there = step(here, direction)
            if not inside(*there) or there in seen:
                continue
            stood_in, bit = (there, direction[4]) if backwards else (here, direction[0])
            if cell_value(maze, stood_in) & bit:
                seen.add(there)
                todo.append(there)
    return seen


class Checks:
    def __init__(self):
        self.results = []

    def check(self, what, ok, detail=""):
        self.results.append((what, bool(ok), detail))

    def report(self):
        for what, ok, detail in self.results:
            print(f"  {'ok  ' if ok else 'FAIL'}  {what}" + (f"  ({detail})" if detail else ""))
        failed = [r for r in self.results if not r[1]]
        print(f"{len(self.results) - len(failed)} of {len(self.results)} checks hold")
        return not failed


def check_maze(maze, checks):
    cells = all_cells()
    values = [cell_value(maze, c) for c in cells]
    checks.check("every maze value lies in 1..79: no room is 0, no bit beyond Dark",
                 all(1 <= v <= LARGEST_CELL and v & ~ALL_BITS == 0 for v in values))
    mismatched = [c for c, v in given_cells().items() if cell_value(maze, c) != v]
    checks.check("the given rows, stairwell and start rooms hold their values", not mismatched,
                 f"differ: {mismatched[:5]}" if mismatched else "")
    stairs = sorted(c for c in cells if cell_value(maze, c) & (STAIRS_UP | STAIRS_DOWN))
    checks.check("stair bits only at the stairwell (9, 10) of every floor",
                 stairs == [(STAIRWELL[0], STAIRWELL[1], f) for f in range(1, FLOORS + 1)])
    dark = [c for c in cells if cell_value(maze, c) & DARK]
    checks.check("Dark exactly in the two floor-3 blocks",
                 sorted(dark) == sorted(c for c in cells if in_dark_block(*c)),
                 f"{len(dark)} dark rooms")
    leaving = [c for c in cells for d in DIRECTIONS
               if cell_value(maze, c) & d[0] and not inside(*step(c, d))]
    checks.check("no passage or stairwell leads out of the building", not leaving)
    for floor, wanted in DEAD_ENDS.items():
        have = sum(1 for c in cells if c[2] == floor and exit_count(cell_value(maze, c)) == 1)
        checks.check(f"floor {floor} has {wanted} dead ends", have == wanted, f"has {have}")
    unmatched = unmatched_openings(maze)
    checks.check("the only unmatched openings are the seven one-way ones",
                 sorted(unmatched) == sorted(ONE_WAY_OPENINGS), f"found {len(unmatched)}")
    for start in START_ROOMS:
        checks.check(f"every room can be reached from {start}",
                     len(reached_from(maze, start)) == len(cells))
        checks.check(f"every room can get back to {start}",
                     len(reached_from(maze, start, backwards=True)) == len(cells))


def count_of(grid, floor, item):
    return sum(1 for x, y in cells_of_floor() if grid[floor][y][x] == item)


def differences(grid, floor, other):
    return [((x, y), grid[floor][y][x], grid[other][y][x]) for x, y in cells_of_floor()
            if grid[floor][y][x] != grid[other][y][x]]


ARMOUR_CHANGES = {(KOGELVRIJ_VEST, SCHILD), (SCHILD, KOGELVRIJ_VEST), (0, KOGELVRIJ_VEST),
                  (0, SCHILD)}


def check_items(items, checks):
    counts = {item: count_of(items, 1, item) for item in range(1, 35) if count_of(items, 1, item)}
    checks.check("floor 1 holds exactly the everyday item counts", counts == EVERYDAY_COUNTS,
                 f"{sum(counts.values())} items")
    checks.check("row 1 of floor 1 reads as given",
                 [items[1][1][x] for x in range(1, COLUMNS + 1)] == FLOOR1_ROW1)
    for floor, wanted in EMPTY_ROOMS.items():
        have = count_of(items, floor, 0)
        checks.check(f"floor {floor} has {wanted} empty rooms", have == wanted, f"has {have}")
    for floor, wanted, added in ((2, FLOOR2_CHANGES, 0), (4, FLOOR4_CHANGES, FLOOR4_ADDED)):
        changed = differences(items, 1, floor)
        checks.check(f"floor {floor} differs from floor 1 in {wanted} rooms, each an exchanged "
                     f"or added vest or shield ({added} added)",
                     len(changed) == wanted and all((a, b) in ARMOUR_CHANGES for _, a, b in changed)
                     and sum(1 for _, a, _ in changed if a == 0) == added,
                     f"{len(changed)} differ")
    special_at = {cell: item for item, cells in SPECIAL_ITEMS.items() for cell in cells}
    specials_ok = all(items[3][y][x] == special_at.get((x, y), items[3][y][x])
                      for x, y in cells_of_floor())
    checks.check("every special item lies at its listed rooms of floor 3", specials_ok)
    elsewhere = [(x, y, f) for x, y, f in all_cells()
                 if items[f][y][x] in SPECIAL_ITEMS and (f != 3 or (x, y) not in special_at)]
    checks.check("no special item lies anywhere else", not elsewhere)
    checks.check("the special items lie in rooms the everyday layout leaves empty",
                 all(items[1][y][x] == 0 for x, y in special_at))
    rest = [d for d in differences(items, 1, 3) if d[0] not in special_at]
    emptied = [d for d in rest if d[0] == FLOOR3_EMPTIED]
    exchanged = [d for d in rest if d[0] != FLOOR3_EMPTIED]
    checks.check("floor 3 lacks the everyday item of (6, 10)",
                 len(emptied) == 1 and emptied[0][2] == 0)
    checks.check("floor 3 exchanges a vest and a shield and is otherwise the everyday layout",
                 sorted((a, b) for _, a, b in exchanged)
                 == [(KOGELVRIJ_VEST, SCHILD), (SCHILD, KOGELVRIJ_VEST)])
    forbidden = [c for c in all_cells() if cell_value(items, c) in FORBIDDEN_ITEMS]
    checks.check("ids 9, 13..20, 25 and 33 lie nowhere", not forbidden)
    checks.check("the start rooms on floor 3 are empty",
                 all(items[f][y][x] == 0 for x, y, f in START_ROOMS))


def check_tables(checks):
    checks.check("40 Roamer starts", len(roamer_starts()) == 40)
    checks.check("35 catalogue entries, every line 15 characters or empty",
                 len(CATALOGUE) == 35 and all(len(line) in (0, CATALOGUE_LINE_LENGTH)
                                              for entry in CATALOGUE for line in entry))


# ---- the C++ source ----------------------------------------------------------------------

def roamer_starts():
    starts = []
    for kind in (ROOFTROUBLE_STARTS, MOLLERMOLLER_STARTS):
        for floor in range(1, FLOORS + 1):
            starts += [(x, y, floor) for x, y in kind]
    return starts


def number_line(values, blank_zero):
    fields = ["  " if blank_zero and v == 0 else f"{v:2d}" for v in values]
    return ",".join(fields)


def table_lines(grid, blank_zero):
    lines = []
    for floor in range(1, FLOORS + 1):
        lines.append(f"    // floor {floor}, {FLOOR_NAMES[floor]}")
        for y in range(1, ROWS + 1):
            row = [grid[floor][y][x] for x in range(1, COLUMNS + 1)]
            lines.append(f'    "{number_line(row, blank_zero)}",')
    return lines


def text_line(entry):
    return '    R"("' + entry[0] + '","' + entry[1] + '")",'


SOURCE_TOP = '''\
// The program's own building, held as text lines of comma-separated fields, and the read
// cursor that hands them to set-up one value at a time.
//
// Made by tools/make_built_in_world.py (seed {seed}), which designs the free rooms around
// the given ones and checks every property of the tables: change the tool and run it
// again rather than editing the tables by hand.
#include "world/built_in_world.h"

#include <charconv>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "world/world.h"

namespace {{

// The values in reading order. A numeric field of only blanks (or none) reads as 0; a text
// is the part between its quotes, and a comma inside quotes belongs to the text.
constexpr std::string_view BuiltInLines[] = {{
    // RoamerStarts: x, y, floor of Roamer slots 1..40; within each kind five per floor,
    // floor 1 first.
'''

SOURCE_BOTTOM = '''\
}};

struct ReadCursor {{
  std::size_t line = 0;
  std::size_t column = 0;  // where the next field of that line starts
  int valuesRead = 0;
}};

ReadCursor cursor;

// Reading past the last value is a fault of the program, not of the player: it stops the
// run with "Out of DATA" rather than handing set-up made-up values.
std::string_view NextField() {{
  if (cursor.line >= std::size(BuiltInLines)) console::FatalStop("Out of DATA");
  const std::string_view text = BuiltInLines[cursor.line];
  std::size_t end = cursor.column;
  bool quoted = false;
  while (end < text.size() && (quoted || text[end] != ',')) {{
    if (text[end] == '"') quoted = !quoted;
    ++end;
  }}
  const std::string_view field = text.substr(cursor.column, end - cursor.column);
  if (end < text.size()) {{
    cursor.column = end + 1;
  }} else {{
    ++cursor.line;
    cursor.column = 0;
  }}
  ++cursor.valuesRead;
  return field;
}}

std::string_view WithoutOuterBlanks(std::string_view field) {{
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return {{}};
  return field.substr(first, field.find_last_not_of(' ') - first + 1);
}}

}}  // namespace

int NextBuiltInNumber() {{
  const std::string_view field = WithoutOuterBlanks(NextField());
  if (field.empty()) return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc{{}} || end != field.data() + field.size()) {{
    console::FatalStop("Syntax error", field);
  }}
  return value;
}}

std::string NextBuiltInText() {{
  std::string_view text = WithoutOuterBlanks(NextField());
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {{
    text = text.substr(1, text.size() - 2);
  }}
  std::string line(text.substr(0, CatalogueLineLength));
  line.resize(CatalogueLineLength, ' ');
  return line;
}}

void ResetBuiltInCursor() {{ cursor = ReadCursor{{}}; }}

int BuiltInValuesRead() {{ return cursor.valuesRead; }}
'''


def cpp_source(seed, maze, items):
    lines = [SOURCE_TOP.format(seed=seed).rstrip("\n")]
    for slot, (x, y, floor) in enumerate(roamer_starts(), start=1):
        if slot in (1, 21):
            kind = "Rooftroubles, slots 1..20" if slot == 1 else "Mollermollers, slots 21..40"
            lines.append(f"    // {kind}")
        lines.append(f'    "{x},{y},{floor}",')
    lines.append("    // StoredMaze: the CellFlags of every room, floor 1 to 4, row 1 to 20, one "
                 "line of")
    lines.append("    // columns 1 to 17 per row.")
    lines += table_lines(maze, blank_zero=False)
    lines.append("    // StoredItems: the ItemId of every room in the same order; empty rooms "
                 "are blank.")
    lines += table_lines(items, blank_zero=True)
    lines.append("    // Item texts: line 1 and line 2 of the catalogue entry of ItemId 0 to 34.")
    lines += [text_line(entry) for entry in CATALOGUE]
    return "\n".join(lines) + "\n" + SOURCE_BOTTOM.format()


# ---- the plan on the terminal ------------------------------------------------------------

def wall_between_rows(upper, lower):
    """The wall under a room: open, closed, or one way ("^^" north only, "vv" south only)."""
    down, up = bool(upper & OPEN_SOUTH), bool(lower & OPEN_NORTH)
    return {(True, True): "  ", (False, False): "--", (False, True): "^^", (True, False): "vv"}[
        (down, up)]


def wall_between_columns(west, east):
    right, left = bool(west & OPEN_EAST), bool(east & OPEN_WEST)
    return {(True, True): " ", (False, False): "|", (False, True): "<", (True, False): ">"}[
        (right, left)]


def room_mark(value):
    if value & DARK:
        return "##"
    if value & (STAIRS_UP | STAIRS_DOWN):
        return "<>"
    return " o" if exit_count(value) == 1 else "  "


def draw_floor(maze, floor):
    """The floor as a plan: ## dark, <> the stairwell, o a dead end, ^^ v v < > one way."""
    grid = maze[floor]
    lines = ["+" + "--+" * COLUMNS]
    for y in range(1, ROWS + 1):
        room_line = "|"
        for x in range(1, COLUMNS + 1):
            east = grid[y][x + 1] if x < COLUMNS else 0
            room_line += room_mark(grid[y][x]) + (wall_between_columns(grid[y][x], east)
                                                  if x < COLUMNS else "|")
        lines.append(room_line)
        below = "+"
        for x in range(1, COLUMNS + 1):
            below += (wall_between_rows(grid[y][x], grid[y + 1][x]) if y < ROWS else "--") + "+"
        lines.append(below)
    return "\n".join(lines)


# ---- the run -----------------------------------------------------------------------------

def check_given_rows(checks):
    """The laid-down rooms must agree among themselves before any design starts."""
    given = given_cells()
    clash = []
    one_way = set(ONE_WAY_OPENINGS)
    for cell, value in given.items():
        for direction in DIRECTIONS:
            there = step(cell, direction)
            if there in given and value & direction[0] and not given[there] & direction[4]:
                if (cell[0], cell[1], cell[2], direction[0]) not in one_way:
                    clash.append((cell, direction[0]))
    checks.check("the given rooms agree with each other", not clash,
                 f"clash: {clash[:5]}" if clash else "")
    checks.check("every dark room is a given room",
                 all(c in given for c in all_cells() if in_dark_block(*c)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED)
    parser.add_argument("--output", type=Path, default=OUTPUT)
    parser.add_argument("--draw", action="store_true", help="also print the plan of every floor")
    parser.add_argument("--check", action="store_true",
                        help="write nothing; fail when the output file differs from what is made")
    arguments = parser.parse_args()

    checks = Checks()
    check_given_rows(checks)
    rng = random.Random(arguments.seed)
    maze = design_maze(rng)
    items = design_items(rng)
    check_maze(maze, checks)
    check_items(items, checks)
    check_tables(checks)
    if arguments.draw:
        for floor in range(1, FLOORS + 1):
            print(f"Floor {floor}, {FLOOR_NAMES[floor]}:\n{draw_floor(maze, floor)}\n")
    print(f"Built-in building, seed {arguments.seed}:")
    if not checks.report():
        return 1
    source = cpp_source(arguments.seed, maze, items)
    if arguments.check:
        current = arguments.output.read_text() if arguments.output.exists() else ""
        if current != source:
            print(f"{arguments.output} is not what this tool makes")
            return 1
        print(f"{arguments.output} is up to date")
        return 0
    arguments.output.write_text(source)
    print(f"wrote {arguments.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
