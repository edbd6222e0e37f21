# Windows of network play on an X display, found by the start of their title.
#   python3 net_windows.py there TITLE             succeeds once such a window is there
#   python3 net_windows.py type TITLE KEY...       focuses it and presses the keys (X keysym
#                                                  names: Return, Left, a, 4 ...)
#   python3 net_windows.py pixels TITLE FILE       writes its 640 x 480 pixels, as X has them, to FILE
#   python3 net_windows.py move TITLE X Y          moves it there (windows that overlap hide
#                                                  each other's pixels)
#   python3 net_windows.py close TITLE             asks it to close (WM_DELETE_WINDOW)
#   python3 net_windows.py box TITLE               succeeds once a dialog stands over it
#   python3 net_windows.py close-box TITLE         asks that dialog to close
#   python3 net_windows.py shown-title TITLE       succeeds when the title window managers show
#                                                  (_NET_WM_NAME) is the window's whole title
import ctypes, sys

from x_display import close, dialog_over, display, find, keycode, press, x

command, title = sys.argv[1], sys.argv[2].encode()
window = find(x.XDefaultRootWindow(display), title, prefix=True)
if window and command in ("box", "close-box"):
    window = dialog_over(window)
if not window:
    sys.exit(1)
if command == "type":
    x.XStringToKeysym.restype = ctypes.c_ulong
    x.XStringToKeysym.argtypes = [ctypes.c_char_p]
    for name in sys.argv[3:]:
        press(window, [keycode(x.XStringToKeysym(name.encode()))])
elif command == "pixels":
    image = x.XGetImage(display, window, 0, 0, 640, 480, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
    if not image:
        sys.exit(1)
    open(sys.argv[3], "wb").write(ctypes.string_at(image.contents.data, image.contents.bytes_per_line * 480))
elif command == "move":
    x.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
    x.XMoveWindow(display, window, int(sys.argv[3]), int(sys.argv[4]))
    x.XFlush(display)
elif command in ("close", "close-box"):
    close(window)
elif command == "shown-title":
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_char_p)]
    kind, format, items, left, data = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_char_p()
    x.XGetWindowProperty(display, window, x.XInternAtom(display, b"_NET_WM_NAME", 0), 0, 1024, 0,
                         x.XInternAtom(display, b"UTF8_STRING", 0), ctypes.byref(kind), ctypes.byref(format),
                         ctypes.byref(items), ctypes.byref(left), ctypes.byref(data))
    name = ctypes.c_char_p()
    x.XFetchName(display, window, ctypes.byref(name))
    sys.exit(0 if data.value and data.value == name.value else 1)
