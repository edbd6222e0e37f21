#!/usr/bin/env python3
"""A VNC viewer that shows nothing, for measuring what lossless VNC sends for a game window.

usage: rfb_count.py HOST PORT SECONDS

It speaks RFB 3.8 without a password, asks for Tight encoding at the highest compression and
never for JPEG (so every pixel arrives exactly), and like a real viewer asks for the next
update as soon as one has arrived. It reads each update through to its end without decoding
it. Prints the updates and the bytes of their messages; the measuring script counts the
bytes on the wire itself.
"""
import socket
import struct
import sys
import time

TIGHT = 7
COMPRESS_LEVEL_9 = -256 + 9


class Peer:
    def __init__(self, host, port):
        self.sock = socket.create_connection((host, port), timeout=30)
        self.read = 0

    def take(self, n):
        data = bytearray()
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise EOFError("the server closed the connection")
            data += chunk
        self.read += n
        return bytes(data)

    def u8(self):
        return self.take(1)[0]

    def compact(self):
        length, shift = 0, 0
        for _ in range(3):
            byte = self.u8()
            length |= (byte & 0x7F) << shift
            shift += 7
            if not byte & 0x80:
                break
        return length


def handshake(peer):
    peer.take(12)
    peer.sock.sendall(b"RFB 003.008\n")
    kinds = peer.take(peer.u8())
    if 1 not in kinds:
        raise SystemExit("the VNC server wants a password; start it with -nopw")
    peer.sock.sendall(bytes([1]))
    if struct.unpack(">I", peer.take(4))[0] != 0:
        raise SystemExit("the VNC server refused us")
    peer.sock.sendall(bytes([1]))  # shared
    width, height = struct.unpack(">HH", peer.take(4))
    pixel_format = peer.take(16)
    peer.take(struct.unpack(">I", peer.take(4))[0])
    bits, depth, true_colour = pixel_format[0], pixel_format[1], pixel_format[3]
    # Tight sends a 32-bit true-colour pixel of depth 24 as three bytes.
    pixel = 3 if bits == 32 and depth == 24 and true_colour else bits // 8
    peer.sock.sendall(struct.pack(">BxHii", 2, 2, TIGHT, COMPRESS_LEVEL_9))
    return width, height, pixel


def ask(peer, width, height, incremental):
    peer.sock.sendall(struct.pack(">BBHHHH", 3, incremental, 0, 0, width, height))


def tight_rectangle(peer, w, h, pixel):
    control = peer.u8() >> 4
    if control == 8:  # one colour
        peer.take(pixel)
        return
    if control == 9:
        raise SystemExit("the server sent JPEG, which is not lossless")
    size = w * h * pixel
    if control & 4:
        kind = peer.u8()
        if kind == 1:  # palette
            colours = peer.u8() + 1
            peer.take(colours * pixel)
            size = (w + 7) // 8 * h if colours == 2 else w * h
    if size < 12:
        peer.take(size)
    else:
        peer.take(peer.compact())


def run(host, port, seconds):
    peer = Peer(host, port)
    width, height, pixel = handshake(peer)
    ask(peer, width, height, 0)
    peer.sock.settimeout(0.5)
    updates = 0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            kind = peer.u8()
        except socket.timeout:
            continue
        peer.sock.settimeout(30)
        if kind == 0:
            peer.take(1)
            for _ in range(struct.unpack(">H", peer.take(2))[0]):
                x, y, w, h, encoding = struct.unpack(">HHHHi", peer.take(12))
                if encoding == TIGHT:
                    tight_rectangle(peer, w, h, pixel)
                elif encoding == 0:
                    peer.take(w * h * (4 if pixel == 3 else pixel))
                else:
                    raise SystemExit(f"an encoding not asked for: {encoding}")
            updates += 1
            ask(peer, width, height, 1)
        elif kind == 1:
            peer.take(3)
            peer.take(6 * struct.unpack(">H", peer.take(2))[0])
        elif kind == 2:
            pass
        elif kind == 3:
            peer.take(3)
            peer.take(struct.unpack(">I", peer.take(4))[0])
        else:
            raise SystemExit(f"a server message not known: {kind}")
        peer.sock.settimeout(0.5)
    print(f"{updates} updates, {peer.read} bytes of messages")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    run(sys.argv[1], int(sys.argv[2]), float(sys.argv[3]))
