# Single close requests to fresh windows on a loaded machine: each run gets one
# WM_DELETE_WINDOW, the moment a window with the game's title is there or once the title
# screen is shown, and every one must end the run with status 0.
#   python3 close_storm.py SNORVELS TRIES BURNERS
# Runs in the current folder (the picture files' build folder) on $DISPLAY; BURNERS busy
# processes load the machine meanwhile.
import ctypes, os, subprocess, sys, time

from x_display import close, display, find, x

# A window can vanish between finding it and asking about it; that is no fault of the run.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, error: 0)
x.XSetErrorHandler(ignore_errors)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte))]


x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]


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
        # Most closes come the moment the window is there, where a start-up can lose one.
        when = "once the title screen is shown" if attempt % 4 == 3 else "the moment the window is there"
        run = subprocess.Popen([snorvels, "--mute"], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
        deadline = time.monotonic() + patience
        window = 0
        while time.monotonic() < deadline and run.poll() is None:
            window = find(x.XDefaultRootWindow(display), title)
            if window and (attempt % 4 != 3 or shows_something(window)):
                break
            time.sleep(0.001)
        if run.poll() is not None:
            sys.exit("try %d: the run ended before its close: %s" % (attempt + 1, run.stderr.read().decode()))
        if not window:
            run.kill()
            sys.exit("try %d: no window appeared" % (attempt + 1))
        close(window)
        try:
            status = run.wait(patience)
        except subprocess.TimeoutExpired:
            run.kill()
            run.wait()
            sys.exit("try %d: a single close sent %s did not end the run" % (attempt + 1, when))
        if status != 0:
            sys.exit("try %d: a close sent %s ended the run with status %d: %s" %
                     (attempt + 1, when, status, run.stderr.read().decode()))
finally:
    for burner in load:
        burner.kill()
        burner.wait()
