# The game's window on an X display, driven as a window manager or a keyboard would.
#   python3 x_window.py                  succeeds once the window is there
#   python3 x_window.py close            asks it to close (WM_DELETE_WINDOW)
#   python3 x_window.py alt-enter COUNT  presses Alt+Enter COUNT times (XTest), window focused
#   python3 x_window.py icon SIZE        succeeds when the window shows an icon of SIZE x SIZE
#   python3 x_window.py min-size W H     succeeds when the window asks to be no smaller than W x H
#   python3 x_window.py box              succeeds once a dialog stands over the window
#   python3 x_window.py close-box        asks that dialog to close
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                         ctypes.POINTER(ctypes.c_uint)]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit(2)

def find(window, title):
    name = ctypes.c_char_p()
    if x.XFetchName(display, window, ctypes.byref(name)) and name.value == title:
        return window
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    if x.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                    ctypes.byref(count)):
        for i in range(count.value):
            found = find(children[i], title)
            if found:
                return found
    return 0

# A dialog over the window: a top-level window transient for it (a message box).
def dialog_over(window):
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
    x.XQueryTree(display, x.XDefaultRootWindow(display), ctypes.byref(root), ctypes.byref(parent),
                 ctypes.byref(children), ctypes.byref(count))
    for i in range(count.value):
        owner = ctypes.c_ulong()
        if x.XGetTransientForHint(display, children[i], ctypes.byref(owner)) and owner.value == window:
            return children[i]
    return 0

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
    # Presses Alt+Enter that many times through the XTest extension, as a keyboard would,
    # with the window focused; then leaves them queued for the program.
    xtst = ctypes.CDLL("libXtst.so.6")
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XKeysymToKeycode.restype = ctypes.c_ubyte
    x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSetInputFocus(display, window, 2, 0)  # RevertToParent, CurrentTime
    alt, enter = x.XKeysymToKeycode(display, 0xFFE9), x.XKeysymToKeycode(display, 0xFF0D)
    xtst.XTestFakeKeyEvent(display, alt, 1, 0)
    for _ in range(int(sys.argv[2])):
        xtst.XTestFakeKeyEvent(display, enter, 1, 0)
        xtst.XTestFakeKeyEvent(display, enter, 0, 0)
    xtst.XTestFakeKeyEvent(display, alt, 0, 0)
    x.XSync(display, 0)
if sys.argv[1:] in (["close"], ["close-box"]):
    event = Event()
    event.message.type = 33  # ClientMessage
    event.message.window = window
    event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.message.format = 32
    event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x.XFlush(display)
