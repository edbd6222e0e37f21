# Single close requests and keys to fresh windows on a loaded machine: each run gets one
# WM_DELETE_WINDOW, the moment a window with the game's title is there or once the title
# screen is shown, or the keys that lead through the first screens to the options' Esc the
# moment the window is shown; every one must end the run with status 0.
#   python3 close_storm.py SNORVELS TRIES BURNERS
# Runs in the current folder (the picture files' build folder) on $DISPLAY; BURNERS busy
# processes load the machine meanwhile.
import ctypes, os, subprocess, sys, time

from x_display import close, display, find, keycode, press, x

# A window can vanish between finding it and asking about it; that is no fault of the run.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, error: 0)
x.XSetErrorHandler(ignore_errors)


class WindowAttributes(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("x", "y", "width", "height", "border_width", "depth")] + [
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
        ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
        ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
        ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(WindowAttributes)]


def shown(window):
    attributes = WindowAttributes()
    IsViewable = 2
    return x.XGetWindowAttributes(display, window, ctypes.byref(attributes)) and attributes.map_state == IsViewable


def shows_something(window):
    image = x.XGetImage(display, window, 0, 0, 640, 480, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
    if not image:
        return False
    return any(ctypes.string_at(image.contents.data, 640 * 480 * 4))


snorvels, tries, burners = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
patience = 20
title = b"SNORVELS 3 : The Long Chase"
environment = dict(os.environ, ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0")
load = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(burners)]
try:
    for attempt in range(tries):
        # Most come the moment the window is there, where a start-up can lose them.
        kind = ("close", "close", "keys", "close at the title")[attempt % 4]
        when = {"close": "the moment the window is there", "keys": "the moment the window is shown",
                "close at the title": "once the title screen is shown"}[kind]
        run = subprocess.Popen([snorvels, "--mute"], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
        deadline = time.monotonic() + patience
        window = 0
        while time.monotonic() < deadline and run.poll() is None:
            window = find(x.XDefaultRootWindow(display), title)
            if window and (kind == "close" or (kind == "keys" and shown(window)) or
                           (kind == "close at the title" and shows_something(window))):
                break
            time.sleep(0.001)
        if run.poll() is not None:
            sys.exit("try %d: the run ended before its close: %s" % (attempt + 1, run.stderr.read().decode()))
        if not window:
            run.kill()
            sys.exit("try %d: no window appeared" % (attempt + 1))
        what = "a single close"
        if kind == "keys":
            # Enter through the title, the story and the keys' overview, then Esc on the options.
            press(window, [keycode(0xFF0D)] * 3 + [keycode(0xFF1B)])
            what = "Enter, Enter, Enter, Esc"
        else:
            close(window)
        try:
            status = run.wait(patience)
        except subprocess.TimeoutExpired:
            run.kill()
            run.wait()
            sys.exit("try %d: %s sent %s did not end the run" % (attempt + 1, what, when))
        if status != 0:
            sys.exit("try %d: %s sent %s ended the run with status %d: %s" %
                     (attempt + 1, what, when, status, run.stderr.read().decode()))
finally:
    for burner in load:
        burner.kill()
        burner.wait()
