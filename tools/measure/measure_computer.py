#!/usr/bin/env python3
"""How strong the computer plays: seeded headless games between two of its levels.

    measure_computer.py SNORVELS [--games N] [--jobs J] [--cap SECONDS] [PAIRING ...]

A pairing is FIRST-SECOND, two of easy, normal, hard and random (the random walker); the
default is every pairing the computer is held to. Each game is a headless run of its own
seed on the default options (a generated building), the first level playing player 1 in
half the games and player 2 in the other half. It dumps the state every DUMP_SECONDS of
virtual time; the first dump on the closing screen gives the winner and, to that many
seconds, the game's length. A game still running at the cap goes to the player ahead on
lives and armour there (two careful players who catch Tips can play on for an hour: every
weapon is used up by its hit, and a Tip gives 10 to 25 lives), and counts as undecided.

For each pairing it prints the first level's share of the games won (decided or ahead at
the cap), of the games decided alone, the median and 90th percentile game length, and the
games that ran to the cap. It also
counts every arrival on floor 1 without a diving suit on while it carried one it could
have put on (the computer must never do that), by checking each pair of dumps.

Not a test: a measurement, run by hand (a few minutes on six cores).
"""
import argparse
import concurrent.futures
import json
import os
import statistics
import subprocess
import sys
import tempfile

DUMP_SECONDS = 5
PAIRINGS = ["hard-random", "normal-easy", "hard-normal", "normal-normal", "easy-easy", "hard-hard",
            "random-random"]
SUITS = {1: 21, 2: 22}  # each player's own diving suit


def play(snorvels, first, second, seed, cap):
    """One game; returns (winner: 0 the first level, 1 the second, None neither; length;
    suitless steps; whether it ended)."""
    swap = seed % 2 == 1
    levels = {1: first, 2: second} if not swap else {1: second, 2: first}
    with tempfile.TemporaryDirectory(prefix="computer-game-") as work:
        lines = ["ENTER ENTER ENTER", "ENTER"]
        for n in range(cap // DUMP_SECONDS):
            lines += [f"wait {DUMP_SECONDS}", f"dump {work}/d{n:05d}.json"]
        script = os.path.join(work, "script.txt")
        with open(script, "w") as out:
            out.write("\n".join(lines) + "\n")
        command = [snorvels, "--headless", "--script", script, "--seed", str(seed)]
        for player, level in levels.items():
            command += ["--computer", f"{player}:{level}"]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        winner, length, suitless, decided = None, cap, 0, False
        before = None
        for n in range(cap // DUMP_SECONDS):
            with open(f"{work}/d{n:05d}.json") as dump:
                state = json.load(dump)
            players = state["players"]
            if before is not None:
                for p in (1, 2):
                    now, then = players[p - 1], before[p - 1]
                    # On floor 1 with a suit it could have put on: carried then and still,
                    # not worn, no Bagagezuiger on its back. (A suit worn and then lost to a
                    # Bagagezuiger on floor 1 has left the inventory.)
                    if (levels[p] != "random" and now["floor"] == 1 and then["floor"] != 1
                            and not now["divingSuit"] and then["bagState"] != -1 and now["bagState"] != -1
                            and SUITS[p] in then["inventory"] and SUITS[p] in now["inventory"]):
                        suitless += 1
            before = players
            if state["screen"] == "closing":
                length = state["clock"]
                lost = [p for p in (1, 2) if players[p - 1]["lives"] <= 0]
                # Both out: the closing screen names player 1 the winner.
                winning_player = 1 if 2 in lost else 2
                winner = 0 if winning_player == (2 if swap else 1) else 1
                decided = True
                break
        if not decided:
            strength = [p["lives"] + p["armourCount"] for p in before]
            if strength[0] != strength[1]:
                ahead = 1 if strength[0] > strength[1] else 2
                winner = 0 if ahead == (2 if swap else 1) else 1
        return winner, length, suitless, decided


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("snorvels")
    parser.add_argument("pairings", nargs="*", default=PAIRINGS)
    parser.add_argument("--games", type=int, default=200)
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--cap", type=int, default=1800, help="virtual seconds a game may run")
    parser.add_argument("--first-seed", type=int, default=1)
    arguments = parser.parse_args()
    snorvels = os.path.abspath(arguments.snorvels)
    os.chdir(os.path.dirname(snorvels))  # the picture files lie beside the program
    print(f"{'pairing':<15} {'won':>6} {'of decided':>10} {'median s':>9} {'p90 s':>7} {'capped':>6} {'suitless':>8}")
    for pairing in arguments.pairings:
        first, second = pairing.split("-")
        seeds = range(arguments.first_seed, arguments.first_seed + arguments.games)
        with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
            results = list(pool.map(lambda seed: play(snorvels, first, second, seed, arguments.cap), seeds))
        won = sum(1 for winner, _, _, _ in results if winner == 0)
        won_decided = sum(1 for winner, _, _, ended in results if winner == 0 and ended)
        decided = sum(1 for _, _, _, ended in results if ended)
        lengths = [length for _, length, _, _ in results]
        suitless = sum(s for _, _, s, _ in results)
        print(f"{pairing:<15} {100 * won / len(results):5.1f}% {100 * won_decided / max(decided, 1):9.1f}% "
              f"{statistics.median(lengths):9.0f} {percentile(lengths, 0.9):7.0f} "
              f"{len(results) - decided:6d} {suitless:8d}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
