#!/usr/bin/env python3
"""What the windowed program costs while it waits: CPU and wake-ups per thread.

  python3 tools/measure_waiting.py SNORVELS [--seconds S] [--runs N] [--audio DRIVER]

Starts a virtual X display (Xvfb) and the program in a window on it (SDL_VIDEODRIVER=x11,
SDL_AUDIODRIVER=dummy unless --audio names another, e.g. disk or pulseaudio), drives it with
xdotool key presses through the title, the story, the key overview, the options screen, a
number question, the idle game (default 0.5 s steps) and the winner's sweep on the closing
screen, and at each place measures N windows of S seconds. For every thread it prints the
median share of one core (utime + stime from /proc/PID/task/TID/schedstat) and the median
wake-ups per second (voluntary and involuntary context switches from .../status).

The game that ends in a winner is found first with a headless run of the same seed: with
every passage and stairwell open, the built-in items and Roamers and Tips that do not move
within the walk, player 1 goes down to the flooded floor and walks to and fro until he
drowns. Without Roamer or Tip steps the random draws follow the keys alone, so the window
plays the same game. Then, in the idle game, the time from a key press to changed pixels in
the window is measured (XTest key, XGetImage polling), median of 25 presses.

Run from the folder with the picture files (build/). Needs Xvfb, xdotool and python3.
"""
import argparse
import ctypes
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

SEED = 4242
TITLE = "SNORVELS 3 : The Long Chase"


def threads(pid):
    """{tid: (name, cpu seconds, context switches)} of the process now."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/comm") as f:
                name = f.read().strip()
            with open(f"{base}/schedstat") as f:
                cpu = int(f.read().split()[0]) / 1e9
            switches = 0
            with open(f"{base}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except OSError:
            continue
        found[int(tid)] = (name, cpu, switches)
    return found


def measure(pid, seconds):
    """{thread label: (per cent of a core, wake-ups per second)} over one window."""
    before, start = threads(pid), time.monotonic()
    time.sleep(seconds)
    after, elapsed = threads(pid), time.monotonic() - start
    figures = {}
    for tid, (name, cpu, switches) in after.items():
        cpu0, switches0 = (before[tid][1], before[tid][2]) if tid in before else (0.0, 0)
        label = "main" if tid == pid else name
        while label in figures:
            label += "+"
        figures[label] = (100 * (cpu - cpu0) / elapsed, (switches - switches0) / elapsed)
    return figures


def medians(windows):
    labels = sorted({label for w in windows for label in w}, key=lambda l: (l != "main", l))
    rows = []
    for label in labels:
        cpu = statistics.median(w.get(label, (0, 0))[0] for w in windows)
        wakes = statistics.median(w.get(label, (0, 0))[1] for w in windows)
        rows.append((label, cpu, wakes))
    total_cpu = statistics.median(sum(v[0] for v in w.values()) for w in windows)
    total_wakes = statistics.median(sum(v[1] for v in w.values()) for w in windows)
    return rows, total_cpu, total_wakes


def report(place, windows):
    rows, total_cpu, total_wakes = medians(windows)
    busy = [row for row in rows if row[1] > 0 or row[2] > 0]
    per_thread = ", ".join(f"{label} {cpu:.3f} % {wakes:.1f}/s" for label, cpu, wakes in busy)
    still = len(rows) - len(busy)
    print(f"{place:<18} all threads {total_cpu:6.3f} % of a core, {total_wakes:6.1f} wake-ups/s  [{per_thread}"
          f"{f'; {still} threads asleep throughout' if still else ''}]", flush=True)


def headless_probe(snorvels, keys, walk):
    """How many walk keys it takes player 1 to drown in the game these keys set up."""
    with tempfile.TemporaryDirectory() as work:
        lines = list(keys)
        for i, key in enumerate(walk):
            lines += [key, f"dump {work}/{i}.json"]
        with open(f"{work}/probe.txt", "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([snorvels, "--headless", "--script", f"{work}/probe.txt", "--seed", str(SEED)],
                       check=True, stdout=subprocess.DEVNULL)
        for i in range(len(walk)):
            with open(f"{work}/{i}.json") as f:
                if json.load(f)["screen"] == "closing":
                    return i + 1
    sys.exit("the probe game did not end: player 1 did not drown")


class Display:
    """Xvfb, the window found by its title, keys through xdotool and XTest, pixels."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        os.environ["DISPLAY"] = self.name
        self.window = None

    def find_window(self, timeout=20):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            found = subprocess.run(["xdotool", "search", "--name", TITLE], capture_output=True, text=True)
            if found.returncode == 0 and found.stdout.split():
                self.window = found.stdout.split()[0]
                subprocess.run(["xdotool", "windowfocus", "--sync", self.window], check=False)
                return
            time.sleep(0.1)
        sys.exit("the game's window did not appear")

    def keys(self, *names, delay_ms=60):
        subprocess.run(["xdotool", "key", "--delay", str(delay_ms), *names], check=True)

    def close(self):
        self.server.terminate()
        self.server.wait()


LatencyPresses = 26  # ` and S in turn, so inventory mode ends off


def key_latency(display, presses=LatencyPresses):
    """Milliseconds from an XTest key press to changed pixels in the window: the inventory
    frame of player 1 shown and hidden in turn by ` and S."""
    x = ctypes.CDLL("libX11.so.6")
    xtst = ctypes.CDLL("libXtst.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XDestroyImage = None
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]

    libc = ctypes.CDLL(None)
    dpy = x.XOpenDisplay(display.name.encode())
    window = int(display.window)

    def pixels():
        # The first slot of player 1's inventory and its selection frame, at scale 1; a small
        # grab keeps each look short.
        image = x.XGetImage(dpy, window, 32, 248, 96, 96, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return b""
        img = ctypes.cast(image, ctypes.POINTER(XImage)).contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        libc.free(img.data)
        libc.free(ctypes.c_void_p(image))
        return data

    codes = [x.XKeysymToKeycode(dpy, 0x60), x.XKeysymToKeycode(dpy, ord("s"))]  # grave, s
    times = []
    for i in range(presses):
        time.sleep(0.3)
        start_image = pixels()
        code = codes[i % 2]
        start = time.monotonic()
        xtst.XTestFakeKeyEvent(dpy, code, 1, 0)
        xtst.XTestFakeKeyEvent(dpy, code, 0, 0)
        x.XSync(dpy, 0)
        while pixels() == start_image:
            if time.monotonic() - start > 1:
                break
        times.append(1000 * (time.monotonic() - start))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("snorvels")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--audio", default="dummy")
    parser.add_argument("--no-latency", action="store_true")
    args = parser.parse_args()
    snorvels = os.path.abspath(args.snorvels)

    # The options: every passage and stairwell open, built-in items, Roamers and Tips still
    # for 99 seconds, so the walk's random draws come from the keys alone.
    options = ["2", "9", "9", "Return", "3", "9", "9", "Return", "7", "1", "0", "0", "Return",
               "8", "1", "0", "0", "Return", "4"]
    script_options = ["1", "1 0 ENTER", "2", "9 9 ENTER", "3", "9 9 ENTER", "7", "1 0 0 ENTER", "8",
                      "1 0 0 ENTER", "4"]
    latency_keys = [] if args.no_latency else ["`", "s"] * (LatencyPresses // 2)
    walk = ["d", "a"] * 40
    steps = headless_probe(snorvels, ["ENTER ENTER ENTER", *script_options, "ENTER", *latency_keys, "c c"], walk)

    display = Display()
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER=args.audio,
               SDL_DISKAUDIOFILE=os.path.join(tempfile.gettempdir(), f"snorvels-audio-{os.getpid()}.raw"))
    game = subprocess.Popen([snorvels, "--scale", "1", "--seed", str(SEED)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        display.find_window()
        time.sleep(1)

        def place(name):
            time.sleep(1)  # the drawing after the keys is done
            report(name, [measure(game.pid, args.seconds) for _ in range(args.runs)])

        place("title")
        display.keys("Return")
        place("story")
        display.keys("Return")
        place("key overview")
        display.keys("Return")
        place("options")
        display.keys("1")
        place("number question")
        display.keys("1", "0", "Return", *options[:-1])
        display.keys(options[-1])
        display.keys("Return")  # the game with 99 s steps, for the walk below
        time.sleep(1)
        place("game, 99 s steps")
        if not args.no_latency:
            times = key_latency(display)
            print(f"{'key to pixels':<18} median {statistics.median(times):.1f} ms, largest {max(times):.1f} ms "
                  f"over {len(times)} presses", flush=True)
        display.keys("c", "c", *walk[:steps], delay_ms=120)
        place("winner's sweep")
    finally:
        game.kill()
        game.wait()
        display.close()
        try:
            os.remove(env["SDL_DISKAUDIOFILE"])
        except OSError:
            pass

    # The idle game with the default steps: a second run straight into the game.
    display = Display()
    env["DISPLAY"] = display.name
    game = subprocess.Popen([snorvels, "--scale", "1", "--seed", str(SEED)], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        display.find_window()
        time.sleep(1)
        display.keys("Return", "Return", "Return", "Return")
        time.sleep(2)
        report("game, 0.5 s steps", [measure(game.pid, args.seconds) for _ in range(args.runs)])
    finally:
        game.kill()
        game.wait()
        display.close()


if __name__ == "__main__":
    main()
