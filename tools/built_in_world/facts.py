"""What the program's own building must be, and the words the other parts speak about it.

The building is fixed in part: a few rows of every floor, the one stairwell, the dark blocks
and start rooms, the seven one-way openings, how many dead ends each floor has, the item
counts and where the special items lie. The designer fills in the rest around these facts,
the checker proves them on the finished tables, and the writer hands them to the tests.
"""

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

# ---- the maze ----------------------------------------------------------------------------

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

# ---- the Roamers -------------------------------------------------------------------------

# Within each kind five start rooms, the same on every floor; slots floor 1 first.
ROOFTROUBLE_STARTS = [(1, 10), (15, 11), (10, 12), (5, 17), (6, 19)]
MOLLERMOLLER_STARTS = [(2, 2), (10, 16), (8, 12), (17, 17), (6, 20)]

# ---- the items ---------------------------------------------------------------------------

EVERYDAY_COUNTS = {1: 28, 2: 28, 3: 40, 4: 38, 5: 27, 6: 7, 7: 5, 8: 6, 10: 18, 11: 9,
                   12: 4, 26: 4}
FLOOR1_ROW1 = [0, 0, 4, 0, 0, 1, 3, 7, 2, 0, 4, 4, 0, 5, 11, 11, 1]
KOGELVRIJ_VEST, SCHILD = 12, 26
EMPTY_ROOMS = {1: 126, 2: 126, 3: 90, 4: 124}
# floor: (rooms that differ from floor 1, of them rooms that were empty there)
ARMOUR_CHANGES = {2: (4, 0), 4: (5, 2)}
FLOOR4_ADDED = ARMOUR_CHANGES[4][1]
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

# Line 1 and line 2 of the catalogue entry of every ItemId; the ids never laid down have none.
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

# ---- rooms and grids ---------------------------------------------------------------------


def cells_of_floor():
    return [(x, y) for y in range(1, ROWS + 1) for x in range(1, COLUMNS + 1)]


def all_cells():
    return [(x, y, f) for f in range(1, FLOORS + 1) for x, y in cells_of_floor()]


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
    """[floor][y][x], index 0 unused, as the program holds its grids."""
    return [[[0] * (COLUMNS + 1) for _ in range(ROWS + 1)] for _ in range(FLOORS + 1)]


def cell_value(grid, cell):
    x, y, floor = cell
    return grid[floor][y][x]


def step(cell, direction):
    _, dx, dy, dfloor, _ = direction
    return (cell[0] + dx, cell[1] + dy, cell[2] + dfloor)


def roamer_starts():
    """(x, y, floor) of Roamer slots 1..40: Rooftroubles 1..20, then Mollermollers."""
    starts = []
    for kind in (ROOFTROUBLE_STARTS, MOLLERMOLLER_STARTS):
        for floor in range(1, FLOORS + 1):
            starts += [(x, y, floor) for x, y in kind]
    return starts
