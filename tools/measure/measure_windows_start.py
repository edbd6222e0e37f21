#!/usr/bin/env python3
"""Start to title: how long the Windows program under Wine takes from its start to the title
screen, beside the Linux program in the same run, as medians over several runs.

    python3 tools/measure/measure_windows_start.py SNORVELS SNORVELS_EXE [RUNS]

Two measures each. Headless: from the start to the end of a run whose script quits at once,
which it reads at the first key poll, the title fully drawn. Window: from the start until
the window on an X server of the script's own (Xvfb) shows the title exactly as the Linux
program's window shows it once settled, looked at every 10 ms. Wine runs in a prefix of the script's own, its server already
up (a first start in a new prefix takes longer: its figure is printed too).
"""

import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
E2E = os.path.join(HERE, "..", "..", "tests", "e2e")


def start_xvfb(work):
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                               "-noreset"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 64).decode().strip()
    os.close(read)
    os.environ["DISPLAY"] = ":" + number
    return server


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip())
    linux, exe = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    work = tempfile.mkdtemp(prefix="measure-windows-start-")
    server = None
    try:
        server = start_xvfb(work)
        os.environ.update(WINEPREFIX=os.path.join(work, "wine"), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run(["wineboot", "--init"], check=True, capture_output=True)
        quit_script = os.path.join(work, "quit.txt")
        with open(quit_script, "w") as f:
            f.write("quit\n")
        sys.path.insert(0, E2E)
        from x_display import disconnect, display, find, x  # noqa: E402 (needs DISPLAY)

        # A window not yet on the screen cannot be read; that is an X error that must not end
        # the measure (the read then gives nothing).
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        ignore_errors = handler_type(lambda _display, _error: 0)
        x.XSetErrorHandler(ignore_errors)

        def shown():
            """The game window's pixels as bytes, or None while there is no such window."""
            window = find(x.XDefaultRootWindow(display), b"SNORVELS 3 : The Long Chase")
            if not window:
                return None
            image = x.XGetImage(display, window, 0, 0, 640, 480, 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
            if not image:
                return None
            img = image.contents
            data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
            ctypes.CDLL(None).free(img.data)
            ctypes.CDLL(None).free(ctypes.c_void_p(ctypes.addressof(img)))
            return bytes(b for i, b in enumerate(data) if i % 4 != 3)

        def headless(command):
            start = time.monotonic()
            subprocess.run(command + ["--headless", "--script", quit_script], check=True, cwd=os.path.dirname(command[-1]))
            return time.monotonic() - start

        def window(command, want):
            start = time.monotonic()
            run = subprocess.Popen(command + ["--mute", "--scale", "1", "--seed", "1"], cwd=os.path.dirname(command[-1]),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                while time.monotonic() - start < 60:
                    now = shown()
                    if now is not None and (want is None and time.monotonic() - start > 5 or now == want):
                        return now if want is None else time.monotonic() - start
                    time.sleep(0.01)
                raise SystemExit("the title did not come within 60 s")
            finally:
                run.terminate()
                run.wait()
                subprocess.run(["wineserver", "-w"]) if command[0] == "wine" else None

        first = headless(["wine", exe])
        # The title as the Linux window shows it, five seconds after its start.
        title = window([linux], None)
        results = {}
        for name, command in (("linux", [linux]), ("windows under wine", ["wine", exe])):
            results[name] = ([headless(command) for _ in range(runs)], [window(command, title) for _ in range(runs)])
        print("first start in a new Wine prefix, headless: %.3f s" % first)
        for name, (head, win) in results.items():
            print("%s: headless median %.3f s (%s), window median %.3f s (%s)" % (
                name, statistics.median(head), " ".join("%.3f" % v for v in head),
                statistics.median(win), " ".join("%.3f" % v for v in win)))
        linux_head, linux_win = (statistics.median(v) for v in results["linux"])
        wine_head, wine_win = (statistics.median(v) for v in results["windows under wine"])
        print("ratio wine / linux: headless %.1f, window %.1f" % (wine_head / linux_head, wine_win / linux_win))
        disconnect()
    finally:
        subprocess.run(["wineserver", "-k"], capture_output=True)
        if server:
            server.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
