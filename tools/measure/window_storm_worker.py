# One window of tools/measure/window_storm.py: an X server of its own, the program on it, and one
# event DELAY seconds after its window appeared.
#   python3 window_storm_worker.py SNORVELS KIND DELAY PATIENCE WORK SOUND SCREEN SENDER REFERENCE
# KIND reference: writes the title screen, once it stays as it is, to REFERENCE.
#      close: one WM_DELETE_WINDOW; the run must end with status 0 within PATIENCE seconds.
#      cover: a black window over it, taken away again; within PATIENCE seconds the window
#      must show the pixels of REFERENCE again, then it is closed.
# SOUND sound or mute; SCREEN each X server's WIDTHxHEIGHT; SENDER here (this process, which
# stays connected, as a window manager does) or helper (a helper that sends it and leaves,
# as the window tests do: tests/e2e/x_window.py).
# Prints one line; exits 0 when the window passed, 1 when it missed its event. A run that
# missed a close is looked at before it is killed: where each of its threads waits, the
# bytes unread on its sockets, and whether a second close ends it.
import os, subprocess, sys, time

from xvfb_server import start_xvfb

snorvels, kind, delay, patience, work, sound, screen, sender, reference = sys.argv[1:10]
delay, patience = float(delay), float(patience)
title = b"SNORVELS 3 : The Long Chase"
e2e = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e")


def where_it_waits(pid):
    tasks = []
    for task in sorted(os.listdir("/proc/%d/task" % pid)):
        base = "/proc/%d/task/%s/" % (pid, task)
        try:
            tasks.append("%s:%s/%s" % (open(base + "comm").read().strip(), open(base + "wchan").read(),
                                       open(base + "syscall").read().split()[0]))
        except OSError:
            continue
    try:
        sockets = subprocess.run(["ss", "-xpn"], capture_output=True, text=True, timeout=10).stdout
    except (OSError, subprocess.TimeoutExpired):
        sockets = ""
    unread = [line.split()[2] for line in sockets.splitlines() if "pid=%d," % pid in line]
    return "%s; unread %s" % (" ".join(tasks), ",".join(unread) or "?")


server, os.environ["DISPLAY"] = start_xvfb(screen)
sys.path.insert(0, e2e)
import ctypes  # noqa: E402
from x_display import close, disconnect, display, find, x  # noqa: E402

ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, error: 0)  # a window may vanish while asked about
x.XSetErrorHandler(ignore_errors)
x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
for name in ("XMapRaised", "XDestroyWindow"):
    getattr(x, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XDestroyImage.argtypes = [ctypes.c_void_p]


def pixels(window):
    image = x.XGetImage(display, window, 0, 0, 640, 480, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
    if not image:
        return b""
    data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * 480)
    x.XDestroyImage(image)
    return data


def finish(code, line):
    print(line)
    disconnect()
    server.kill()
    server.wait()
    sys.exit(code)


def send_close(window):
    if sender == "helper":
        subprocess.run([sys.executable, os.path.join(e2e, "x_window.py"), "close"], check=False)
    else:
        close(window)


environment = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
log = open(os.path.join(work, "run.log"), "w+")
run = subprocess.Popen([snorvels] + ([] if sound == "sound" else ["--mute"]), env=environment,
                       stdout=subprocess.DEVNULL, stderr=log)
deadline = time.monotonic() + 60
window = 0
while not window and run.poll() is None and time.monotonic() < deadline:
    window = find(x.XDefaultRootWindow(display), title)
    time.sleep(0.001)
if not window:
    run.kill()
    finish(1, "no window appeared")
time.sleep(delay)
if run.poll() is not None:
    finish(1, "ended with %d before its %s" % (run.returncode, kind))

if kind == "reference":
    # The title screen once it stays as it is, for the cover storm to compare with.
    shown, steady = pixels(window), time.monotonic()
    while time.monotonic() < deadline and not (any(shown) and time.monotonic() - steady >= 0.5):
        time.sleep(0.05)
        now = pixels(window)
        if now != shown:
            shown, steady = now, time.monotonic()
    open(reference, "wb").write(shown)
    close(window)
    run.wait(20)
    finish(0 if any(shown) else 1, "reference taken")

if kind == "cover":
    wanted = open(reference, "rb").read()
    over = x.XCreateSimpleWindow(display, x.XDefaultRootWindow(display), 0, 0, 1280, 1024, 0, 0, 0)
    x.XMapRaised(display, over)
    x.XSync(display, 0)
    x.XDestroyWindow(display, over)
    x.XSync(display, 0)
    uncovered = time.monotonic()
    while time.monotonic() < uncovered + patience and pixels(window) != wanted:
        time.sleep(0.01)
    shown = pixels(window)
    if shown != wanted:
        differ = sum(1 for i in range(0, len(wanted), 4) if shown[i:i + 4] != wanted[i:i + 4])
        run.kill()
        run.wait()
        finish(1, "covered %.2f s in: %d pixels still wrong %.1f s after it was uncovered" % (delay, differ, patience))
    line = "covered %.2f s in: shown again after %.3f s" % (delay, time.monotonic() - uncovered)
    close(window)
    try:
        run.wait(20)
    except subprocess.TimeoutExpired:
        run.kill()
        finish(1, line + "; then its close was lost")
    finish(0, line)

sent = time.monotonic()
send_close(window)
try:
    status = run.wait(patience)
except subprocess.TimeoutExpired:
    status = None
if status is None:
    seen = where_it_waits(run.pid)
    close(window)
    try:
        run.wait(5)
        after = "a second close ended it"
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
        after = "a second close did not end it either"
    finish(1, "closed %.2f s in: still running %.1f s later (%s); %s" % (delay, patience, seen, after))
log.seek(0)
if status != 0:
    finish(1, "closed %.2f s in: ended with %d: %s" % (delay, status, log.read().strip()[-300:]))
finish(0, "closed %.2f s in: ended with 0 after %.3f s" % (delay, time.monotonic() - sent))
