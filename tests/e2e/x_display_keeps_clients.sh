# The virtual display the window tests share must keep a client that is still in its handshake
# when every other client has left. The tests look for the window with short-lived probes
# (xdotool, python) while a run starts; a display that started anew each time its last client
# left cut the starting run off now and then ("no display to open a window on") on a loaded
# machine. Here that moment is made on purpose: a connection opened and left half-way, a probe
# that comes and goes, then the handshake finished. Without Xvfb the test reports itself skipped.
source "$(dirname "$0")/common.bash"

needs_x_display "x display keeps clients" Xvfb xdotool
start_xvfb

python3 - "${DISPLAY#:}" <<'EOF'
import socket, struct, subprocess, sys, time

half_way = socket.socket(socket.AF_UNIX)
half_way.connect("/tmp/.X11-unix/X" + sys.argv[1])
subprocess.run(["xdotool", "getdisplaygeometry"], check=True, capture_output=True)
time.sleep(0.3)  # a server that starts anew has done so by now
# The connection set-up: little-endian, protocol 11.0, no authorisation.
try:
    half_way.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0))
    half_way.settimeout(10)
    answer = half_way.recv(8)
except OSError:
    answer = b""
if answer[:1] != b"\x01":
    sys.exit("FAIL: the display cut off a client in its handshake when another client left"
             if not answer else "FAIL: the display refused the connection set-up")
EOF
echo "x display keeps clients: passed"
