# Many fresh windows on a loaded machine, each on an X server of its own, each sent one
# event at a random moment of its first seconds: a close (WM_DELETE_WINDOW), or a cover
# that is taken away again (the window must show every pixel it showed before).
#   python3 tools/measure/window_storm.py SNORVELS [--windows 48] [--burners 16] [--within 3]
#       [--kind close|cover] [--sender here|helper] [--seed N] [--patience 2] [--sound]
#       [--screen 1280x1024]
# Runs SNORVELS in the current folder (the build folder, which holds the picture files).
# --sender helper sends each close from a helper that leaves at once (tests/e2e/x_window.py,
# as the window tests send it) rather than from a client that stays, as a window manager.
# Prints one line a window, then the tally and the median time from the event to the end
# (or to the picture shown again); exits 1 when any window missed its event. A window that
# missed a close is looked at before it is killed: where each of its threads waits, the
# bytes unread on its sockets, and whether a second close ends it.
import argparse, os, random, re, statistics, subprocess, sys, tempfile, threading

here = os.path.dirname(os.path.abspath(__file__))
worker = os.path.join(here, "window_storm_worker.py")


def one_window(number, args, delay, results, kind=None):
    with tempfile.TemporaryDirectory(prefix="window-storm-") as work:
        run = subprocess.Popen([sys.executable, worker, args.snorvels, kind or args.kind, str(delay), str(args.patience),
                                work, "sound" if args.sound else "mute", args.screen, args.sender, args.reference],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        out, _ = run.communicate()
        results[number] = (run.returncode, out.strip())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("snorvels")
    parser.add_argument("--windows", type=int, default=48)
    parser.add_argument("--burners", type=int, default=16)
    parser.add_argument("--within", type=float, default=3.0)
    parser.add_argument("--kind", choices=("close", "cover"), default="close")
    parser.add_argument("--sender", choices=("here", "helper"), default="here")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--patience", type=float, default=2.0)
    parser.add_argument("--sound", action="store_true", help="not muted (the window tries the sound device)")
    parser.add_argument("--screen", default="1280x1024", help="each X server's screen, WIDTHxHEIGHT")
    args = parser.parse_args()
    args.snorvels = os.path.abspath(args.snorvels)
    draw = random.Random(args.seed)
    reference_folder = tempfile.TemporaryDirectory(prefix="window-storm-")
    args.reference = os.path.join(reference_folder.name, "title.raw")
    if args.kind == "cover":
        # What the title shows, from a run on an unloaded machine.
        taken = {}
        one_window(0, args, 0, taken, kind="reference")
        if taken[0][0] != 0:
            sys.exit("the title screen for the cover storm to compare with: " + taken[0][1])
    burners = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(args.burners)]
    results = {}
    try:
        threads = [threading.Thread(target=one_window, args=(i, args, draw.uniform(0, args.within), results))
                   for i in range(args.windows)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
    finally:
        for burner in burners:
            burner.kill()
            burner.wait()
    missed, times = 0, []
    for i in range(args.windows):
        status, out = results.get(i, (1, "no result"))
        print("window %2d: %s" % (i + 1, out))
        missed += status != 0
        took = re.search(r"(?:ended with 0|shown again) after ([0-9.]+) s", out)
        if status == 0 and took:
            times.append(float(took.group(1)))
    median = "%.3f s" % statistics.median(times) if times else "-"
    print("%s storm, %d windows, %d busy loops, sender %s, seed %d: %d missed their %s; median %s, longest %s" %
          (args.kind, args.windows, args.burners, args.sender, args.seed, missed, args.kind, median,
           "%.3f s" % max(times) if times else "-"))
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
