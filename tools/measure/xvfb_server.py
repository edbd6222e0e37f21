# An X server of a measure's own: Xvfb on a display number it chooses itself.
import os, subprocess, sys


def start_xvfb(screen="1280x1024"):
    """Starts Xvfb with a screen of WIDTHxHEIGHT; returns the process and the display's name."""
    read, write = os.pipe()
    # -noreset: a server that starts anew when its last client leaves cuts off one still in
    # its handshake.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen + "x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()
