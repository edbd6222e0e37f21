# The game's window on an X display, driven as a window manager or a keyboard would.
#   python3 x_window.py                  succeeds once the window is there
#   python3 x_window.py close            asks it to close (WM_DELETE_WINDOW)
#   python3 x_window.py alt-enter COUNT  presses Alt+Enter COUNT times (XTest), window focused
#   python3 x_window.py icon SIZE        succeeds when the window shows an icon of SIZE x SIZE
#   python3 x_window.py min-size W H     succeeds when the window asks to be no smaller than W x H
#   python3 x_window.py box              succeeds once a dialog stands over the window
#   python3 x_window.py close-box        asks that dialog to close
import ctypes, sys

from x_display import close, dialog_over, display, find, keycode, press, x

window = find(x.XDefaultRootWindow(display), b"SNORVELS 3 : The Long Chase")
if window and sys.argv[1:] in (["box"], ["close-box"]):
    window = dialog_over(window)
if not window:
    sys.exit(1)
if sys.argv[1:2] == ["icon"]:
    # _NET_WM_ICON: width, height, then the pixels, as 32-bit numbers.
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong))]
    kind, format, items, left = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.POINTER(ctypes.c_ulong)()
    x.XGetWindowProperty(display, window, x.XInternAtom(display, b"_NET_WM_ICON", 0), 0, 1 << 20, 0, 0,
                         ctypes.byref(kind), ctypes.byref(format), ctypes.byref(items), ctypes.byref(left),
                         ctypes.byref(data))
    size = int(sys.argv[2])
    sys.exit(0 if items.value == 2 + size * size and data[0] == size and data[1] == size else 1)
if sys.argv[1:2] == ["min-size"]:
    class SizeHints(ctypes.Structure):
        _fields_ = [("flags", ctypes.c_long)] + [(name, ctypes.c_int) for name in
                    ("x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
                     "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x",
                     "max_aspect_y", "base_width", "base_height", "win_gravity")]
    x.XGetWMNormalHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(SizeHints),
                                    ctypes.POINTER(ctypes.c_long)]
    hints, supplied = SizeHints(), ctypes.c_long()
    PMinSize = 1 << 4
    got = x.XGetWMNormalHints(display, window, ctypes.byref(hints), ctypes.byref(supplied))
    sys.exit(0 if got and hints.flags & PMinSize and (hints.min_width, hints.min_height) ==
             (int(sys.argv[2]), int(sys.argv[3])) else 1)
if sys.argv[1:2] == ["alt-enter"]:
    # Leaves the presses queued for the program.
    press(window, [keycode(0xFF0D)] * int(sys.argv[2]), held=[keycode(0xFFE9)])
if sys.argv[1:] in (["close"], ["close-box"]):
    close(window)
