"""Designs the free rooms of the building around the given facts.

The same seed always gives the same building: every random choice comes from one Stream, in
a fixed order.
"""

from facts import (
    COLUMNS, DEAD_ENDS, EVERYDAY_COUNTS, FLAT_DIRECTIONS, FLOOR1_ROW1, FLOOR3_EMPTIED,
    FLOOR4_ADDED, FLOORS, KOGELVRIJ_VEST, ONE_WAY_OPENINGS, ROWS, SCHILD, SPECIAL_ITEMS,
    STAIRWELL, START_CELLS_XY, cells_of_floor, empty_grid, exit_count, given_cells, inside)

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

SPREAD_ROUNDS = 30000


def design(stream):
    """(maze, items) as [floor][y][x] grids."""
    return design_maze(stream), design_items(stream)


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


def grow_tree(plan, style, stream):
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
        keep_on = stream.fraction() < style["keep_on"]
        index = len(growing) - 1 if keep_on else stream.below(len(growing))
        here = growing[index]
        ways = [(passage, other) for passage, other in free_by_cell.get(here, [])
                if other not in reached]
        if not ways:
            growing.pop(index)
            continue
        weights = [style["upright"] if other[0] == here[0] else 1.0 for _, other in ways]
        passage, other = stream.weighted(ways, weights)
        plan.set_open(passage, True)
        reach(other)
    return len(reached) == COLUMNS * ROWS


def add_loops(plan, count, stream):
    """Opens passages between rooms that already have two exits or more, which leaves the
    dead-end count as it is."""
    closed = [p for p in plan.free_passages if not plan.is_open(p)]
    stream.shuffle(closed)
    for passage in closed:
        if count == 0:
            return
        here, there = passage[0], passage[1]
        if exit_count(plan.bits[here]) >= 2 and exit_count(plan.bits[there]) >= 2:
            plan.set_open(passage, True)
            count -= 1


def settle_dead_ends(plan, wanted, stream):
    """Opens passages out of dead ends, or closes passages on a loop next to a corridor room,
    one at a time until the floor has exactly the wanted number of dead ends."""
    for _ in range(2000):
        have = plan.dead_ends()
        if have == wanted:
            return True
        passages = list(plan.free_passages)
        stream.shuffle(passages)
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


def design_floor(floor, given, stream):
    for _ in range(200):
        plan = FloorPlan(floor, given)
        style = FLOOR_STYLES[floor]
        if not grow_tree(plan, style, stream):
            raise SystemExit(f"floor {floor}: the given rows cut rooms off from the stairwell")
        add_loops(plan, style["loops"], stream)
        if settle_dead_ends(plan, DEAD_ENDS[floor], stream) and plan.joined_by_two_way():
            return plan
    raise SystemExit(f"floor {floor}: found no layout with {DEAD_ENDS[floor]} dead ends")


def design_maze(stream):
    given = given_cells()
    maze = empty_grid()
    for floor in range(1, FLOORS + 1):
        plan = design_floor(floor, given, stream)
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


def spread_items(layout, movable, stream, rounds):
    """Swaps the items of two rooms whenever that leaves both less crowded by their kind, so
    no kind gathers in one spot; empty rooms spread the same way. The rooms of each kind are
    kept in the order they joined it (a dict, not a set), so the crowding sums add up in an
    order no hash function decides."""
    places = {}
    for x, y in cells_of_floor():
        places.setdefault(layout[y][x], {})[(x, y)] = None
    for _ in range(rounds):
        a, b = stream.sample(movable, 2)
        item_a, item_b = layout[a[1]][a[0]], layout[b[1]][b[0]]
        if item_a == item_b:
            continue
        # (6, 10) keeps an everyday item that is no armour: floor 3 lacks just that one.
        if (a == FLOOR3_EMPTIED and not holds_everyday_item(item_b)) or (
                b == FLOOR3_EMPTIED and not holds_everyday_item(item_a)):
            continue
        before = crowding(places, a, item_a) + crowding(places, b, item_b)
        del places[item_a][a]
        del places[item_b][b]
        after = crowding(places, b, item_a) + crowding(places, a, item_b)
        if after < before:
            layout[a[1]][a[0]], layout[b[1]][b[0]] = item_b, item_a
            places[item_a][b] = None
            places[item_b][a] = None
        else:
            places[item_a][a] = None
            places[item_b][b] = None


def design_everyday_layout(stream):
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
    stream.shuffle(items)
    if not holds_everyday_item(items[movable.index(FLOOR3_EMPTIED)]):
        swap = next(i for i, item in enumerate(items) if holds_everyday_item(item))
        here = movable.index(FLOOR3_EMPTIED)
        items[here], items[swap] = items[swap], items[here]
    for (x, y), item in zip(movable, items):
        layout[y][x] = item
    spread_items(layout, movable, stream, rounds=SPREAD_ROUNDS)
    return layout


def cells_holding(layout, item):
    return [cell for cell in cells_of_floor() if layout[cell[1]][cell[0]] == item]


def exchange(layout, cells):
    for x, y in cells:
        layout[y][x] = SCHILD if layout[y][x] == KOGELVRIJ_VEST else KOGELVRIJ_VEST


def design_items(stream):
    everyday = design_everyday_layout(stream)
    vests, shields = cells_holding(everyday, KOGELVRIJ_VEST), cells_holding(everyday, SCHILD)
    items = [None] + [[row[:] for row in everyday] for _ in range(FLOORS)]

    # The cellar swaps two vests and two shields for each other.
    exchange(items[2], stream.sample(vests, 2) + stream.sample(shields, 2))

    # The Hi-Tech floor has more armour: one vest becomes a shield, two shields become vests,
    # and two empty rooms get a vest and a shield.
    exchange(items[4], stream.sample(vests, 1) + stream.sample(shields, 2))
    empty = [c for c in cells_holding(everyday, 0) if c[1] > 1 and c not in START_CELLS_XY]
    added = stream.sample(empty, FLOOR4_ADDED)
    items[4][added[0][1]][added[0][0]] = KOGELVRIJ_VEST
    items[4][added[1][1]][added[1][0]] = SCHILD

    # The ground floor: a vest and a shield change places, (6, 10) is empty, and the special
    # items lie in rooms the everyday layout leaves empty.
    exchange(items[3], stream.sample(vests, 1) + stream.sample(shields, 1))
    items[3][FLOOR3_EMPTIED[1]][FLOOR3_EMPTIED[0]] = 0
    for item, cells in SPECIAL_ITEMS.items():
        for x, y in cells:
            items[3][y][x] = item
    grid = empty_grid()
    for floor in range(1, FLOORS + 1):
        for x, y in cells_of_floor():
            grid[floor][y][x] = items[floor][y][x]
    return grid
