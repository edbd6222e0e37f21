"""Proves every fact of the building on the finished tables."""

from facts import (
    ALL_BITS, ARMOUR_CHANGES, CATALOGUE, CATALOGUE_LINE_LENGTH, COLUMNS, DARK, DEAD_ENDS,
    DIRECTIONS, EMPTY_ROOMS, EVERYDAY_COUNTS, FLOOR1_ROW1, FLOOR3_EMPTIED, FLOORS,
    FORBIDDEN_ITEMS, KOGELVRIJ_VEST, LARGEST_CELL, ONE_WAY_OPENINGS, SCHILD, SPECIAL_ITEMS,
    STAIRS_DOWN, STAIRS_UP, STAIRWELL, START_ROOMS, all_cells, cell_value, cells_of_floor,
    exit_count, given_cells, in_dark_block, inside, roamer_starts, step)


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


def check_given_rooms(checks):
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


def check_building(building, checks):
    check_maze(building["maze"], checks)
    check_items(building["items"], checks)
    check_tables(checks)


# ---- the maze ----------------------------------------------------------------------------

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


# ---- the items ---------------------------------------------------------------------------

def count_of(grid, floor, item):
    return sum(1 for x, y in cells_of_floor() if grid[floor][y][x] == item)


def differences(grid, floor, other):
    return [((x, y), grid[floor][y][x], grid[other][y][x]) for x, y in cells_of_floor()
            if grid[floor][y][x] != grid[other][y][x]]


# (item on floor 1, item on the other floor) of a room where only the armour changed
ARMOUR_SWAPS = {(KOGELVRIJ_VEST, SCHILD), (SCHILD, KOGELVRIJ_VEST), (0, KOGELVRIJ_VEST),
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
    for floor, (wanted, added) in ARMOUR_CHANGES.items():
        changed = differences(items, 1, floor)
        checks.check(f"floor {floor} differs from floor 1 in {wanted} rooms, each an exchanged "
                     f"or added vest or shield ({added} added)",
                     len(changed) == wanted and all((a, b) in ARMOUR_SWAPS for _, a, b in changed)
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


# ---- the other tables --------------------------------------------------------------------

def check_tables(checks):
    checks.check("40 Roamer starts", len(roamer_starts()) == 40)
    checks.check("35 catalogue entries, every line 15 characters or empty",
                 len(CATALOGUE) == 35 and all(len(line) in (0, CATALOGUE_LINE_LENGTH)
                                              for entry in CATALOGUE for line in entry))
