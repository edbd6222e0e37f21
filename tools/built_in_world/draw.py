"""The plan of a floor on the terminal, for whoever changes the design."""

from facts import COLUMNS, DARK, OPEN_EAST, OPEN_NORTH, OPEN_SOUTH, ROWS, \
    STAIRS_DOWN, STAIRS_UP, exit_count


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
