#!/usr/bin/env python3
"""What the windowed program costs as a player runs it: CPU and wake-ups of every thread.

  python3 tools/measure/measure_waiting.py SNORVELS [--seeds 4242,1,2,3,4] [--seconds S] [--runs N]
                                            [--audio pulseaudio|dummy|disk] [--places all|game|sound]
                                            [--route pulse|sdl] [--server pulseaudio|pipewire]

Starts a virtual X display (Xvfb) and, with --audio pulseaudio (the default), a PulseAudio
server of its own with a null sink (its clock is the system's, so it plays at the true
rate), and for every seed runs the program in a window on them twice, driven with XTest key
presses as a player would:

 1. the title, the story, the key overview, the options screen and a number question (with
    --places all), then the game with the Roamers and Tips still for 99 s (so the real clock
    cannot change what the keys do), then a walk that drowns player 1 and the winner's sweep
    on the closing screen. The walk is found first with a headless run of the same seed:
    with every passage and stairwell open and the built-in items, player 1 goes down to the
    flooded floor and walks to and fro until he drowns. Without Roamer or Tip steps the
    random draws follow the keys alone, so the window plays the same game. Every step under
    water costs a life and sounds at once: the time from a walk key, pressed after a silence,
    to the first sound the sink plays (its monitor recorded with parec, every piece time-
    stamped as it comes) is "key to sound", up to 8 keys a seed. With the first
    seed, the time from a key press to changed pixels is measured too (XGetImage polling,
    median of 26);
 2. straight into the game with the default steps (the Roamers and Tips moving): the idle
    game, then both players holding a key (the inventory keys ` and Insert, held down so the
    display's auto-repeat sends them, each press redrawing a frame in a player's view).

With --places sound only the sound is measured, and more of it: the first of the timed
keys comes after a minute of silence (the program's and the server's wake-ups measured
meanwhile, in windows of S seconds, the recorder stopped), and its sound is checked whole
(the tick-long tone of a step under water, no silent sample inside); after the winner's sweep has
been measured, 60 s of it are recorded beside 8 busy processes and the silent runs inside
it counted. --route sdl plays through SDL's audio (SNORVELS_AUDIO=sdl) instead of the
program's own libpulse speaker; --server pipewire runs PipeWire, its session manager and
its pulse server (each private, under a D-Bus session of their own) with a null sink at
44.1 kHz instead of PulseAudio. The sound server's CPU and wake-ups are those of all its
processes.

Every start measures the time from the program's start to the title shown whole in the
window (XGetImage polling until the window shows what it shows a second later). At each
place it measures N windows of S seconds; per thread (/proc/PID/task/*: CPU from schedstat,
wake-ups as voluntary and involuntary context switches from status) it prints the median
share of one core and wake-ups per second, for the whole process the median of the sums,
and beside it the same for the sound server. The summary at the end gives the medians over
every seed and run, and the worst seed of the idle game.

Runs from any folder (the program runs in its own folder, beside its picture files). Needs
Xvfb, python3, and for --audio pulseaudio pulseaudio and pulseaudio-utils; for --server
pipewire also pipewire, pipewire-pulse, wireplumber and dbus.
"""
import argparse
import ctypes
import hashlib
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from xvfb_server import start_xvfb

TITLE = b"SNORVELS 3 : The Long Chase"
RATE = 44100


def threads(pid):
    """{tid: (name, cpu seconds, context switches)} of the process now."""
    found = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for tid in tids:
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


def measure(pids, seconds):
    """Per pid {thread label: (per cent of a core, wake-ups per second)} over one window."""
    before, start = [threads(pid) for pid in pids], time.monotonic()
    time.sleep(seconds)
    after, elapsed = [threads(pid) for pid in pids], time.monotonic() - start
    result = []
    for pid, b, a in zip(pids, before, after):
        figures = {}
        for tid, (name, cpu, switches) in a.items():
            cpu0, switches0 = (b[tid][1], b[tid][2]) if tid in b else (0.0, 0)
            label = "main" if tid == pid else name
            while label in figures:
                label += "+"
            figures[label] = (100 * (cpu - cpu0) / elapsed, (switches - switches0) / elapsed)
        result.append(figures)
    return result


def totals(window):
    return sum(v[0] for v in window.values()), sum(v[1] for v in window.values())


def describe(windows):
    """The whole process's median CPU and wake-ups, and the busy threads' medians."""
    labels = sorted({label for w in windows for label in w}, key=lambda l: (l != "main", l))
    parts = []
    for label in labels:
        cpu = statistics.median(w.get(label, (0, 0))[0] for w in windows)
        wakes = statistics.median(w.get(label, (0, 0))[1] for w in windows)
        if cpu > 0 or wakes > 0:
            parts.append(f"{label} {cpu:.3f} % {wakes:.1f}/s")
    cpu = statistics.median(totals(w)[0] for w in windows)
    wakes = statistics.median(totals(w)[1] for w in windows)
    return cpu, wakes, ", ".join(parts)


class Results:
    """Every window measured, by place, for the summary."""

    def __init__(self):
        self.places = {}  # place: [(seed, program window, server window or None)]
        self.times = {}   # what: [(seed, milliseconds)]
        self.counts = {}  # what: [(seed, how many)]

    def add(self, seed, place, windows):
        self.places.setdefault(place, []).extend((seed, w[0], w[1] if len(w) > 1 else None) for w in windows)

    def time(self, seed, what, ms):
        self.times.setdefault(what, []).append((seed, ms))

    def count(self, seed, what, n):
        self.counts.setdefault(what, []).append((seed, n))


def report(seed, place, windows):
    cpu, wakes, parts = describe([w[0] for w in windows])
    line = f"seed {seed:<6} {place:<20} {cpu:6.3f} % of a core, {wakes:7.1f} wake-ups/s  [{parts}]"
    if len(windows[0]) > 1:
        server_cpu, server_wakes, _ = describe([w[1] for w in windows])
        line += f"  sound server {server_cpu:.3f} %, {server_wakes:.1f}/s"
    print(line, flush=True)


def headless_probe(snorvels, seed, keys, walk):
    """How many walk keys it takes player 1 to drown in the game these keys set up; None if
    he does not."""
    with tempfile.TemporaryDirectory() as work:
        lines = list(keys)
        for i, key in enumerate(walk):
            lines += [key, f"dump {work}/{i}.json"]
        with open(f"{work}/probe.txt", "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([snorvels, "--headless", "--script", f"{work}/probe.txt", "--seed", str(seed)],
                       check=True, stdout=subprocess.DEVNULL, cwd=os.path.dirname(snorvels))
        for i in range(len(walk)):
            with open(f"{work}/{i}.json") as f:
                if json.load(f)["screen"] == "closing":
                    return i + 1
    return None


class Xlib:
    """The few Xlib and XTest calls the measures make, on a display connection of their own."""

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int)]

    def __init__(self, name):
        x = self.x = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.libc = ctypes.CDLL(None)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.c_void_p
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XKeysymToKeycode.restype = ctypes.c_ubyte
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        # A window that goes while it is looked at is not a fault of the measure.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x.XSetErrorHandler(ctypes.cast(self.handler, ctypes.c_void_p))
        self.dpy = x.XOpenDisplay(name.encode())
        if not self.dpy:
            sys.exit(f"cannot open the display {name}")

    def find(self, window=None):
        x = self.x
        window = x.XDefaultRootWindow(self.dpy) if window is None else window
        name = ctypes.c_char_p()
        if x.XFetchName(self.dpy, window, ctypes.byref(name)) and name.value == TITLE:
            return window
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if x.XQueryTree(self.dpy, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                        ctypes.byref(count)):
            kids = [children[i] for i in range(count.value)]
            if children:
                x.XFree(children)
            for kid in kids:
                found = self.find(kid)
                if found:
                    return found
        return 0

    def pixels(self, window, left, top, width, height):
        image = self.x.XGetImage(self.dpy, window, left, top, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return b""
        img = ctypes.cast(image, ctypes.POINTER(self.XImage)).contents
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        self.libc.free(img.data)
        self.libc.free(ctypes.c_void_p(image))
        return data

    def keycode(self, keysym):
        return self.x.XKeysymToKeycode(self.dpy, keysym)

    def key(self, window, keysym, down=True, up=True):
        code = self.keycode(keysym)
        self.x.XSetInputFocus(self.dpy, window, 2, 0)  # RevertToParent, CurrentTime
        if down:
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        if up:
            self.xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        self.x.XSync(self.dpy, 0)


KEYSYMS = {"Return": 0xFF0D, "grave": 0x60, "Insert": 0xFF63}


class Display:
    """Xvfb, the window found by its title, keys through XTest."""

    def __init__(self):
        self.server, self.name = start_xvfb()
        self.xlib = Xlib(self.name)
        self.window = None

    def await_title(self, started, timeout=20):
        """Finds the window; the milliseconds from `started` to the title shown whole."""
        end = started + timeout
        looks = []
        while time.monotonic() < end:
            window = self.xlib.find()
            if window:
                self.window = window
                break
            time.sleep(0.002)
        else:
            sys.exit("the game's window did not appear")
        settled = time.monotonic() + 1.5
        while time.monotonic() < settled:
            looks.append((time.monotonic(), hashlib.sha1(self.xlib.pixels(self.window, 0, 0, 640, 480)).digest()))
            time.sleep(0.003)
        final = looks[-1][1]
        shown = next(t for t, digest in looks if digest == final)
        return 1000 * (shown - started)

    def keys(self, *names, delay=0.06):
        for name in names:
            self.xlib.key(self.window, KEYSYMS.get(name, ord(name[0]) if len(name) == 1 else 0))
            time.sleep(delay)

    def close(self):
        self.server.terminate()
        self.server.wait()


class Pulse:
    """A PulseAudio server of the measure's own with a null sink, and a recorder of what the
    sink plays whose pieces are time-stamped as they come."""

    def __init__(self, work, server="pulseaudio"):
        tools = ("pactl", "parec") + (("pulseaudio",) if server == "pulseaudio" else
                                      ("pipewire", "pipewire-pulse", "wireplumber", "dbus-run-session"))
        for tool in tools:
            if shutil.which(tool) is None:
                sys.exit(f"measure_waiting: {tool} is missing")
        run, home = os.path.join(work, "run"), os.path.join(work, "home")
        os.mkdir(run, 0o700)
        os.mkdir(home, 0o700)
        self.group = None
        if server == "pulseaudio":
            self.env = dict(XDG_RUNTIME_DIR=run, HOME=home, PULSE_SERVER=f"unix:{run}/native")
            env = dict(os.environ, **self.env)
            self.server = subprocess.Popen(
                ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                 "-L", f"module-native-protocol-unix socket={run}/native auth-anonymous=1",
                 "-L", f"module-null-sink sink_name=measure rate={RATE} channels=1 format=float32le"],
                env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.pids = [self.server.pid]
        else:
            self.env = dict(XDG_RUNTIME_DIR=run, PIPEWIRE_RUNTIME_DIR=run, HOME=home,
                            XDG_CONFIG_HOME=os.path.join(home, ".config"), PULSE_SERVER=f"unix:{run}/pulse/native")
            # The graph runs at the sink's rate, so nothing is resampled on the way.
            conf = os.path.join(home, ".config", "pipewire", "pipewire.conf.d")
            os.makedirs(conf)
            with open(os.path.join(conf, "rate.conf"), "w") as f:
                f.write(f"context.properties = {{ default.clock.rate = {RATE} default.clock.allowed-rates = [ {RATE} ] }}\n")
            script = os.path.join(work, "pipewire.sh")
            with open(script, "w") as f:
                f.write(f"pipewire & echo $! > {run}/pids; sleep 0.3\n"
                        f"wireplumber & echo $! >> {run}/pids\n"
                        f"pipewire-pulse & echo $! >> {run}/pids\nwait\n")
            env = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY")}
            env.update(self.env)
            self.server = subprocess.Popen(["dbus-run-session", "--", "sh", script], env=env, start_new_session=True,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.group = self.server.pid
            env = dict(os.environ, **self.env)
        for _ in range(200):
            if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
                break
            time.sleep(0.05)
        else:
            sys.exit("the sound server did not start")
        if server != "pulseaudio":
            subprocess.run(["pactl", "load-module", "module-null-sink", "sink_name=measure", f"rate={RATE}",
                            "channels=1", "format=float32le"], env=env, check=True, capture_output=True)
            time.sleep(0.5)
            subprocess.run(["pactl", "set-default-sink", "measure"], env=env, check=True)
            with open(f"{run}/pids") as f:
                self.pids = [int(line) for line in f if line.strip()]
        self.name = subprocess.run(["pactl", "info"], env=env, capture_output=True, text=True).stdout
        self.name = next((l.split(":", 1)[1].strip() for l in self.name.splitlines() if l.startswith("Server Name")), "?")
        self.recorder = None
        self.sounds = []  # moments a sound began: the first loud sample after a silence
        self.samples = None  # with record(keep=True): everything recorded
        self.lock = threading.Lock()

    def record(self, keep=False):
        """Starts recording the sink. A recorder of short pieces keeps the server busy, so it
        runs only around the key whose sound it times, not while anything is measured. An
        idle sink has read ahead: its first samples come only once it has played that."""
        import array
        self.recorder = subprocess.Popen(
            ["parec", "--raw", "--format=float32le", f"--rate={RATE}", "--channels=1", "--latency-msec=2",
             "-d", "measure.monitor"], env=dict(os.environ, **self.env), stdout=subprocess.PIPE)
        with self.lock:
            self.sounds = []
            self.last_loud = time.monotonic()
            self.samples = array.array("f") if keep else None
            self.heard_any = False
        threading.Thread(target=self.listen, args=(self.recorder,), daemon=True).start()
        end = time.monotonic() + 5
        while time.monotonic() < end:
            with self.lock:
                if self.heard_any:
                    break
            time.sleep(0.02)
        time.sleep(0.2)

    def stop_recording(self):
        if self.recorder is not None:
            self.recorder.kill()
            self.recorder.wait()
            self.recorder = None

    def listen(self, recorder):
        import array
        quiet_samples, pending = RATE, b""
        while True:
            chunk = os.read(recorder.stdout.fileno(), 4096)
            now = time.monotonic()
            if not chunk:
                return
            chunk, pending = pending + chunk, b""
            whole = len(chunk) // 4 * 4
            chunk, pending = chunk[:whole], chunk[whole:]
            samples = array.array("f", chunk)
            with self.lock:
                self.heard_any = True
                if self.samples is not None:
                    self.samples.extend(samples)
            for i, value in enumerate(samples):
                if abs(value) > 1e-4:
                    at = now - (len(samples) - i) / RATE
                    with self.lock:
                        if quiet_samples > RATE // 20:  # 50 ms of silence before: a new sound
                            self.sounds.append(at)
                        self.last_loud = at
                    quiet_samples = 0
                else:
                    quiet_samples += 1

    def await_quiet(self, seconds=0.3, timeout=10):
        """Waits until the sink has played nothing for `seconds`."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                last = self.last_loud
            if time.monotonic() - last >= seconds:
                return
            time.sleep(0.02)

    def first_sound_after(self, moment, timeout=2):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                later = [t for t in self.sounds if t >= moment - 0.002]
            if later:
                return later[0] if later[0] - moment <= timeout else None
            time.sleep(0.05)
        return None

    def close(self):
        self.stop_recording()
        if self.group is not None:
            os.killpg(self.group, signal.SIGTERM)
        else:
            self.server.terminate()
        self.server.wait()


def holes_in(samples, break_seconds=0.05):
    """The sounds of a recording (stretches whose silences are all shorter than
    break_seconds): [(start, end, [lengths of the silent runs inside])]."""
    sounds, previous = [], None
    for i, value in enumerate(samples):
        if abs(value) <= 1e-4:
            continue
        if previous is None or i - previous > break_seconds * RATE:
            sounds.append([i, i + 1, []])
        elif i - previous > 1:
            sounds[-1][2].append(i - previous - 1)
        sounds[-1][1] = i + 1
        previous = i
    return sounds


def busy_processes(count):
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


LatencyPresses = 26  # ` and S in turn, so inventory mode ends off
SoundPresses = 8  # walk keys timed to their sound, per seed


def key_latency(display, presses=LatencyPresses):
    """Milliseconds from an XTest key press to changed pixels in the window: the inventory
    frame of player 1 shown and hidden in turn by ` and S."""
    xlib, window = display.xlib, display.window
    times = []
    for i in range(presses):
        time.sleep(0.3)
        # The first slot of player 1's inventory and its selection frame, at scale 1; a small
        # grab keeps each look short.
        start_image = xlib.pixels(window, 32, 248, 96, 96)
        start = time.monotonic()
        xlib.key(window, [0x60, ord("s")][i % 2])
        while xlib.pixels(window, 32, 248, 96, 96) == start_image:
            if time.monotonic() - start > 1:
                break
        times.append(1000 * (time.monotonic() - start))
    return times


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("snorvels")
    parser.add_argument("--seeds", default="4242,1,2,3,4", help="comma-separated seeds")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--audio", default="pulseaudio")
    parser.add_argument("--places", default="all", choices=["all", "game", "sound"],
                        help="game: leave out the screens before the game; sound: only the sound, and more of it")
    parser.add_argument("--route", default="pulse", choices=["pulse", "sdl"])
    parser.add_argument("--server", default="pulseaudio", choices=["pulseaudio", "pipewire"])
    parser.add_argument("--silence", type=float, default=60, help="seconds of silence before a tone (--places sound)")
    parser.add_argument("--load-seconds", type=float, default=60, help="seconds of sweeps recorded under load")
    parser.add_argument("--no-latency", action="store_true")
    args = parser.parse_args()
    # Ended by a signal, it still stops what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    snorvels = os.path.abspath(args.snorvels)
    folder = os.path.dirname(snorvels)
    seeds = [int(s) for s in args.seeds.split(",")]
    results = Results()

    # The options: every passage and stairwell open, built-in items, Roamers and Tips still
    # for 99 seconds, so the walk's random draws come from the keys alone.
    options = ["2", "9", "9", "Return", "3", "9", "9", "Return", "7", "1", "0", "0", "Return",
               "8", "1", "0", "0", "Return", "4"]
    script_options = ["1", "1 0 ENTER", "2", "9 9 ENTER", "3", "9 9 ENTER", "7", "1 0 0 ENTER", "8",
                      "1 0 0 ENTER", "4"]
    walk = ["d", "a"] * 40

    work = tempfile.mkdtemp(prefix="measure-waiting-")
    pulse = Pulse(work, args.server) if args.audio == "pulseaudio" else None
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER=args.audio,
               SDL_DISKAUDIOFILE=os.path.join(work, "audio.raw"), **(pulse.env if pulse else {}))
    env.pop("SNORVELS_AUDIO", None)
    if args.route == "sdl":
        env["SNORVELS_AUDIO"] = "sdl"
    sound_only = args.places == "sound"
    said = os.path.join(work, "said.txt")
    if pulse:
        print(f"sound server: {pulse.name}; route: {args.route}", flush=True)

    def start(display, seed):
        started = time.monotonic()
        with open(said, "w") as err:
            game = subprocess.Popen([snorvels, "--scale", "1", "--seed", str(seed)],
                                    env=dict(env, DISPLAY=display.name), cwd=folder, stdout=subprocess.DEVNULL,
                                    stderr=err)
        ms = display.await_title(started)
        results.time(seed, "start-up to title shown", ms)
        print(f"seed {seed:<6} {'start-up to title':<20} {ms:6.1f} ms", flush=True)
        return game

    def place(seed, game, name, settle=1.0):
        time.sleep(settle)  # the drawing after the keys is done
        measure_place(seed, game, name)

    def measure_place(seed, game, name, runs=None):
        windows = []
        for _ in range(runs or args.runs):
            program, *servers = measure([game.pid] + (pulse.pids if pulse else []), args.seconds)
            if servers:
                merged = {}
                for n, server in enumerate(servers):
                    merged.update({f"{label}@{n}": v for label, v in server.items()})
                windows.append((program, merged))
            else:
                windows.append((program,))
        report(seed, name, windows)
        results.add(seed, name, windows)

    def after_silence(seed, game, key):
        """A minute of silence (its wake-ups measured, the recorder stopped), then `key`: the
        time to its sound, and whether the sound came whole."""
        pulse.stop_recording()
        time.sleep(3)  # the stream has been corked and then closed
        windows_wanted = max(1, int(args.silence // args.seconds))
        started = time.monotonic()
        measure_place(seed, game, "silent (stream closed)", runs=windows_wanted)
        time.sleep(max(0.0, args.silence - (time.monotonic() - started) - 1))
        pulse.record(keep=True)
        pressed = time.monotonic()
        display_of[0].keys(key, delay=0)
        heard = pulse.first_sound_after(pressed, timeout=1)
        time.sleep(1)
        with pulse.lock:
            samples = pulse.samples
        sounds = holes_in(samples)
        if heard is None or not sounds:
            print(f"seed {seed:<6} {'tone after silence':<20} not heard", flush=True)
            results.time(seed, "tone after silence, missing", 1)
            return
        ms = 1000 * (heard - pressed)
        start, end, holes = max(sounds, key=lambda x: x[1] - x[0])
        whole = round(RATE / 18.2)  # a step under water: one tone of a tick
        results.time(seed, "key to sound", ms)
        results.time(seed, "key to sound after silence", ms)
        results.count(seed, "holes in the sound after silence", len(holes))
        print(f"seed {seed:<6} {'tone after silence':<20} {ms:.1f} ms, {end - start} samples of {whole}, "
              f"{len(holes)} holes", flush=True)

    def under_load(seed):
        """The winner's sweep recorded beside 8 busy processes: the silent runs inside it."""
        pulse.record(keep=True)
        busy = busy_processes(8)
        try:
            time.sleep(args.load_seconds)
        finally:
            for process in busy:
                process.kill()
                process.wait()
        with pulse.lock:
            samples = pulse.samples
        pulse.stop_recording()
        sounds = holes_in(samples)
        holes = [length for _, _, inside in sounds for length in inside]
        loud = sum(end - start for start, end, _ in sounds) / RATE
        results.count(seed, "holes in sweeps beside 8 busy processes", len(holes))
        print(f"seed {seed:<6} {'sweep, 8 busy':<20} {len(holes)} holes in {loud:.1f} s of sound "
              f"({len(sounds)} sounds), lengths {sorted(holes)[:10]}", flush=True)

    display_of = [None]
    try:
        for n, seed in enumerate(seeds):
            latency_keys = [] if args.no_latency or n > 0 else ["`", "s"] * (LatencyPresses // 2)
            steps = headless_probe(snorvels, seed, ["ENTER ENTER ENTER", *script_options, "ENTER", *latency_keys,
                                                    "c c"], walk)
            display = Display()
            display_of[0] = display
            game = start(display, seed)
            if n == 0:
                time.sleep(0.5)
                with open(said) as f:
                    print("the program says:", f.read().strip(), flush=True)
            try:
                if args.places == "all" and not sound_only:
                    place(seed, game, "title")
                    display.keys("Return")
                    place(seed, game, "story")
                    display.keys("Return")
                    place(seed, game, "key overview")
                    display.keys("Return")
                    place(seed, game, "options")
                    display.keys("1")
                    place(seed, game, "number question")
                    display.keys("1", "0", "Return")
                else:
                    display.keys("Return", "Return", "Return", "1", "1", "0", "Return")
                display.keys(*options)
                display.keys("Return")  # the game with 99 s steps, for the walk below
                if not sound_only:
                    place(seed, game, "game, 99 s steps")
                if latency_keys:
                    times = key_latency(display)
                    results.time(seed, "key to pixels", statistics.median(times))
                    print(f"seed {seed:<6} {'key to pixels':<20} median {statistics.median(times):.1f} ms, "
                          f"largest {max(times):.1f} ms over {len(times)} presses", flush=True)
                if steps is None:
                    print(f"seed {seed:<6} player 1 does not drown in this game: no sweep", flush=True)
                else:
                    # Each step under water costs a life and sounds at once. Each key of the
                    # walk but the last (which ends the game) is pressed after a silence, and
                    # the time to the sound it makes, if any, is taken.
                    if pulse:
                        pulse.record()
                    heard_times = []
                    keys = ["c", "c", *walk[:steps - 1]]
                    for n, key in enumerate(keys):
                        if pulse and sound_only and n == len(keys) - 1:
                            pulse.await_quiet()
                            after_silence(seed, game, key)
                            continue
                        if not pulse or len(heard_times) >= SoundPresses:
                            display.keys(key, delay=0.12)
                            continue
                        pulse.await_quiet()
                        pressed = time.monotonic()
                        display.keys(key, delay=0)
                        heard = pulse.first_sound_after(pressed, timeout=0.3)
                        if heard is not None:
                            heard_times.append(1000 * (heard - pressed))
                    if pulse:
                        pulse.stop_recording()
                    for ms in heard_times:
                        results.time(seed, "key to sound", ms)
                    if heard_times:
                        print(f"seed {seed:<6} {'key to sound':<20} median {statistics.median(heard_times):.1f} ms, "
                              f"largest {max(heard_times):.1f} ms over {len(heard_times)} presses", flush=True)
                    display.keys(walk[steps - 1])
                    place(seed, game, "winner's sweep")
                    if sound_only and pulse:
                        under_load(seed)
            finally:
                game.kill()
                game.wait()
                display.close()

            if sound_only:
                continue
            # The idle game with the default steps, then both players holding a key.
            display = Display()
            game = start(display, seed)
            try:
                display.keys("Return", "Return", "Return", "Return")
                place(seed, game, "game, 0.5 s steps", settle=2)
                for name in ("grave", "Insert"):
                    display.xlib.key(display.window, KEYSYMS[name], up=False)
                place(seed, game, "both holding a key")
                for name in ("grave", "Insert"):
                    display.xlib.key(display.window, KEYSYMS[name], down=False)
            finally:
                game.kill()
                game.wait()
                display.close()
    finally:
        if pulse:
            pulse.close()
        shutil.rmtree(work, ignore_errors=True)

    print("\nover every seed and run (median; the idle game also its worst seed):")
    for name, windows in results.places.items():
        cpu = statistics.median(totals(w[1])[0] for w in windows)
        wakes = statistics.median(totals(w[1])[1] for w in windows)
        line = f"  {name:<22} {cpu:6.3f} % of a core, {wakes:7.1f} wake-ups/s"
        if windows[0][2] is not None:
            line += (f"; sound server {statistics.median(totals(w[2])[0] for w in windows):.3f} %, "
                     f"{statistics.median(totals(w[2])[1] for w in windows):.1f}/s")
        if name.startswith("game, 0.5"):
            by_seed = {}
            for seed, program, _ in windows:
                by_seed.setdefault(seed, []).append(totals(program))
            worst_cpu = max(statistics.median(c for c, _ in v) for v in by_seed.values())
            worst_wakes = max(statistics.median(w for _, w in v) for v in by_seed.values())
            line += f"; worst seed {worst_cpu:.3f} %, {worst_wakes:.1f}/s"
        print(line)
    for what, values in results.times.items():
        ms = [v for _, v in values]
        print(f"  {what:<22} median {statistics.median(ms):6.1f} ms, p90 {percentile(ms, 0.9):6.1f} ms, "
              f"largest {max(ms):6.1f} ms over {len(ms)}")
    for what, values in results.counts.items():
        print(f"  {what:<22} {sum(n for _, n in values)} over {len(values)} ({[n for _, n in values]})")


if __name__ == "__main__":
    main()
