# The pixels the game's window shows against the headless run's shots of the same keys.
#   python3 window_pixels.py KEYS SHOT [SCALE X Y]
# presses KEYS (script tokens joined by blanks, "-" for none) in the window, then waits until
# the window shows SHOT (an indexed PNG) scaled SCALE times with its top left corner at X, Y
# of the window and black everywhere else; fails naming how many pixels differ.
#   python3 window_pixels.py resize W H      moves the window to 0, 0 and makes it W x H
import ctypes, struct, sys, time, zlib

from x_display import display, find, keycode, press, x

PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
           0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
NAMED = {"ENTER": 0xFF0D, "ESC": 0xFF1B, "SPACE": 0x20, "UP": 0xFF52, "DOWN": 0xFF54, "LEFT": 0xFF51,
         "RIGHT": 0xFF53}


def png_pixels(path):
    """Colour numbers of an indexed PNG, row by row."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            assert colour_type == 3, "not indexed colour"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), (width * depth + 7) // 8
    bpp = max(1, depth // 8)
    rows, previous, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for k in range(stride):
            left = line[k - bpp] if k >= bpp else 0
            up, corner = previous[k], previous[k - bpp] if k >= bpp else 0
            if kind == 1:
                line[k] = (line[k] + left) & 255
            elif kind == 2:
                line[k] = (line[k] + up) & 255
            elif kind == 3:
                line[k] = (line[k] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[k] = (line[k] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        per_byte = 8 // depth if depth < 8 else 1
        mask = (1 << depth) - 1 if depth < 8 else 255
        row = []
        for px in range(width):
            if depth < 8:
                byte = line[px // per_byte]
                row.append((byte >> (8 - depth * (px % per_byte + 1))) & mask)
            else:
                row.append(line[px])
        rows.append(row)
    return rows


x.XDestroyImage = None
x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

window = find(x.XDefaultRootWindow(display), b"SNORVELS 3 : The Long Chase")
if not window:
    sys.exit("the game's window is not there")


def window_pixels():
    """(width, height, [0xRRGGBB row by row]) of the whole window."""
    root, wx, wy = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
    x.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(wx), ctypes.byref(wy), ctypes.byref(w),
                   ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
    image = x.XGetImage(display, window, 0, 0, w.value, h.value, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
    if not image:
        return w.value, h.value, None
    img = image.contents
    width, height, per_row, bits = img.width, img.height, img.bytes_per_line // 4, img.bits_per_pixel
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    ctypes.CDLL(None).free(img.data)
    ctypes.CDLL(None).free(ctypes.c_void_p(ctypes.addressof(img)))
    assert bits == 32, "the test reads 32-bit pixels only"
    words = struct.unpack("<%dI" % (len(data) // 4), data)
    return width, height, [words[y * per_row:y * per_row + width] for y in range(height)]


def expected(shot, scale, left, top, width, height):
    colours = [[PALETTE[c] for c in row] for row in png_pixels(shot)]
    rows = []
    for y in range(height):
        sy = (y - top) // scale if y >= top else -1
        if not 0 <= sy < 480:
            rows.append((0,) * width)
            continue
        source = colours[sy]
        row = []
        for px in range(width):
            sx = (px - left) // scale if px >= left else -1
            row.append(source[sx] if 0 <= sx < 640 else 0)
        rows.append(tuple(row))
    return rows


if sys.argv[1] == "resize":
    x.XMoveResizeWindow(display, window, 0, 0, int(sys.argv[2]), int(sys.argv[3]))
    x.XSync(display, 0)
    sys.exit(0)

keys, shot = sys.argv[1], sys.argv[2]
scale, left, top = (int(v) for v in sys.argv[3:6]) if len(sys.argv) > 3 else (1, 0, 0)
if keys != "-":
    codes = [keycode(NAMED.get(token, ord(token[0]))) for token in keys.split()]
    for code in codes:
        press(window, [code])
        time.sleep(0.05)
deadline, differ, wanted = time.monotonic() + 20, None, {}
while time.monotonic() < deadline:
    width, height, shown = window_pixels()
    if shown is not None:
        if (width, height) not in wanted:
            wanted[width, height] = expected(shot, scale, left, top, width, height)
        want = wanted[width, height]
        shown = [tuple(v & 0xFFFFFF for v in row) for row in shown]
        if shown == want:
            sys.exit(0)
        differ = sum(a != b for wr, sr in zip(want, shown) for a, b in zip(wr, sr))
    time.sleep(0.1)
sys.exit(f"after {keys!r} the window does not show {shot} at scale {scale}: {differ} pixels differ")
