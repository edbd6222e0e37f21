"""Keys that take a duel on the built-in building to a winner.

Reads a dump of the game's first pass and prints key lines: player 1 gathers the swords and
rifles of the ground floor, nearest first (one plain line per weapon); "MEET keys" walks
player 2 to him; "STRIKE keys" lines use each weapon in turn from the inventory. Both keep by
the rule of passage and away from rooms whose item would hold, rob or hurt them.
"""
import json
import sys
from collections import deque

AVOID = {6, 7, 8, 9, 28, 30, 32, 34}
WEAPONS = {2, 5}
FLOOR = 3
PLAYER1_KEYS = ["w", "x", "a", "d"]
PLAYER2_KEYS = ["UP", "DOWN", "LEFT", "RIGHT"]


def route(maze, items, start, goals, keys):
    steps = [(1, 0, -1, keys[0]), (4, 0, 1, keys[1]), (8, -1, 0, keys[2]), (2, 1, 0, keys[3])]
    came, todo = {start: None}, deque([start])
    while todo:
        at = todo.popleft()
        if at in goals:
            path = []
            while came[at] is not None:
                at, key = came[at]
                path.append(key)
            return list(reversed(path))
        x, y = at
        for bit, dx, dy, key in steps:
            n = (x + dx, y + dy)
            if not (1 <= n[0] <= 17 and 1 <= n[1] <= 20) or not maze[FLOOR - 1][y - 1][x - 1] & bit or n in came:
                continue
            if items[FLOOR - 1][n[1] - 1][n[0] - 1] in AVOID:
                continue
            came[n] = (at, key)
            todo.append(n)
    return None


def walk(start, path, keys):
    x, y = start
    for key in path:
        i = keys.index(key)
        x, y = x + (0, 0, -1, 1)[i], y + (-1, 1, 0, 0)[i]
    return (x, y)


def strikes(count):
    """Opens the inventory (`), moves the frame on to slots 1, 2 ... `count` in turn and uses
    each (TAB). The frame stays where the last use left it; d and x wrap around the 3 x 3."""
    column, row, lines = 1, 1, []
    for slot in range(1, count + 1):
        keys = ["`"]
        while column != (slot - 1) % 3 + 1:
            keys.append("d")
            column = column % 3 + 1
        while row != (slot - 1) // 3 + 1:
            keys.append("x")
            row = row % 3 + 1
        lines.append(" ".join(keys + ["TAB"]))
    return lines


def main():
    d = json.load(open(sys.argv[1]))
    maze, items = d["maze"], d["items"]
    at, lines = (1, 1), []
    for _ in range(9):
        goals = {(x, y) for y in range(1, 21) for x in range(1, 18) if items[FLOOR - 1][y - 1][x - 1] in WEAPONS}
        path = route(maze, items, at, goals, PLAYER1_KEYS)
        if path is None:
            break
        at = walk(at, path, PLAYER1_KEYS)
        items[FLOOR - 1][at[1] - 1][at[0] - 1] = 0
        lines.append(" ".join(path + ["s"]))
    print("\n".join(lines))
    print("MEET " + " ".join(route(maze, items, (17, 20), {at}, PLAYER2_KEYS)))
    for keys in strikes(len(lines)):
        print("STRIKE " + keys)


main()
