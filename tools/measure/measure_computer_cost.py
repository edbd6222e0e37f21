#!/usr/bin/env python3
"""What the computer's thinking costs: CPU of whole headless runs per second of play.

    measure_computer_cost.py SNORVELS [--seeds 1,2,3,4,5,6,7,8] [--seconds 300]

For each seed it plays a headless game of SECONDS of virtual time (the default options, a
generated building) four times: both players played by the computer at each level, and
both by the random walker, which presses keys at the computer's pace but thinks nothing.
The CPU of the whole process (user and system, from the kernel's accounting of the finished
child) divided by the seconds played is the share of one core the run would cost if it were
played on the clock: a headless run does everything a window does apart from presenting the
frames and sounding the tones. Per level it prints the median share over the seeds, and the
median of what one computer player adds over the random walkers' run of the same seed (the
thinking, half the difference of two seats). Several seeds, medians: a loaded machine moves
single runs.
"""
import argparse
import os
import resource
import statistics
import subprocess
import tempfile

LEVELS = ["easy", "normal", "hard", "random"]


def cpu_of_run(snorvels, level, seed, seconds):
    with tempfile.TemporaryDirectory(prefix="computer-cost-") as work:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as out:
            out.write(f"ENTER ENTER ENTER\nENTER\nwait {seconds}\n")
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        subprocess.run([snorvels, "--headless", "--script", script, "--seed", str(seed),
                        "--computer", f"1:{level}", "--computer", f"2:{level}"], check=True)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("snorvels")
    parser.add_argument("--seeds", default="1,2,3,4,5,6,7,8")
    parser.add_argument("--seconds", type=int, default=300)
    arguments = parser.parse_args()
    snorvels = os.path.abspath(arguments.snorvels)
    os.chdir(os.path.dirname(snorvels))  # the picture files lie beside the program
    seeds = [int(seed) for seed in arguments.seeds.split(",")]
    share = {level: [] for level in LEVELS}
    for seed in seeds:
        for level in LEVELS:
            share[level].append(100 * cpu_of_run(snorvels, level, seed, arguments.seconds) / arguments.seconds)
    print(f"{'level':<8} {'process % of a core':>20} {'one computer adds %':>20}")
    for level in LEVELS:
        added = [(share[level][i] - share["random"][i]) / 2 for i in range(len(seeds))]
        print(f"{level:<8} {statistics.median(share[level]):20.3f} {statistics.median(added):20.3f}")


if __name__ == "__main__":
    main()
