# The game's window, covered and uncovered in the ways a desktop without a compositor does
# it, must show its picture again at once, though the picture itself does not change.
#   python3 window_cover.py
# Succeeds when, after each way, the window's pixels as X has them are those it showed
# before; fails naming the way that left it otherwise. Runs on $DISPLAY, the window there.
import ctypes, sys, time

from x_display import display, find, x

# A window can vanish between finding it and asking about it; that is no fault of the run.
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, error: 0)
x.XSetErrorHandler(ignore_errors)


x.XCreateSimpleWindow.restype = ctypes.c_ulong
x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
for name in ("XMapRaised", "XUnmapWindow", "XDestroyWindow"):
    getattr(x, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

patience = 20
window = find(x.XDefaultRootWindow(display), b"SNORVELS 3 : The Long Chase")
if not window:
    sys.exit("no window of the game")


def pixels():
    image = x.XGetImage(display, window, 0, 0, 640, 480, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
    if not image:
        return b""
    return ctypes.string_at(image.contents.data, image.contents.bytes_per_line * 480)


def await_pixels(wanted, what):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        if pixels() == wanted:
            return
        time.sleep(0.02)
    sys.exit("the window does not show its picture again after %s" % what)


# A black window of the test's own over the whole screen, the game's window beneath it.
def cover():
    root = x.XDefaultRootWindow(display)
    over = x.XCreateSimpleWindow(display, root, 0, 0, 1280, 1024, 0, 0, 0)
    x.XMapRaised(display, over)
    x.XSync(display, 0)
    if pixels() == shown:
        sys.exit("a window over the game's window did not hide it; the test sees nothing")
    return over


# The title screen, once it stays as it is.
deadline = time.monotonic() + patience
shown = pixels()
while time.monotonic() < deadline:
    time.sleep(0.2)
    now = pixels()
    if any(now) and now == shown:
        break
    shown = now
else:
    sys.exit("the window does not settle on a picture")
# Whatever stood over the window is what X holds there once it goes, until the program
# draws its picture anew: the cover's black.
over = cover()
x.XDestroyWindow(display, over)
x.XSync(display, 0)
await_pixels(shown, "a window over it closed")

over = cover()
x.XMoveWindow(display, over, 1280 - 16, 1024 - 16)  # off the game's window but for nothing
x.XSync(display, 0)
await_pixels(shown, "a window over it moved away")
x.XDestroyWindow(display, over)

over = cover()
x.XUnmapWindow(display, over)
x.XSync(display, 0)
await_pixels(shown, "a window over it was hidden")
x.XDestroyWindow(display, over)

# The game's own window hidden and shown again, as a desktop does with a minimised one.
x.XUnmapWindow(display, window)
x.XSync(display, 0)
x.XMapRaised(display, window)
x.XSync(display, 0)
await_pixels(shown, "it was hidden and shown again")
