# A duel over the loopback address: the host plays player 1 and gathers the weapons of the
# ground floor, a guest joins and walks player 2 to him with both of its key sets, waits
# for a supply drop's beep, and leaves; player 1 then strikes until player 2 has no lives
# left. A wrong code and a sender of rubbish come and go meanwhile, and change nothing.
source "$(dirname "$0")/network.bash"

start_host host "${into_game[@]}" \
  "x x d s" "w d s" "d s" "w d d d x s" "d d w s" "x a x d d s" "d s" "x x s" "a a a s" \
  "shot $work/armed.png" "serve" "dump $work/met.json" "shot $work/met.png" \
  '` TAB' '` d TAB' '` d TAB' '` d x TAB' '` d TAB' "dump $work/end.json" "wait 1" "shot $work/closing.png" "ENTER"

# Rubbish first: a wrong code, and datagrams that are no ENet at all.
# The host answers nothing to it, as to any stranger, and the guest says what it may be.
peer wrong --join K7MQ-2X9R-TB4X -- "shot $work/never.png"
[ "$status" -eq 1 ] || fail "a wrong code ends the guest with status 1, not $status"
grep -q "no answer from 127.0.0.1:$port (is the join code right" "$work/wrong.err" ||
  fail "the guest says why: $(cat "$work/wrong.err")"
[ ! -e "$work/never.png" ] || fail "a refused guest saw nothing"
python3 - "$port" <<'PY'
import os, socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for size in (0, 1, 4, 64, 1400, 4000):
    s.sendto(os.urandom(size), ("127.0.0.1", int(sys.argv[1])))
PY

peer guest --join -- "shot $work/joined.png" \
  "LEFT" "UP" "UP" "LEFT" "LEFT" "UP UP UP UP UP" "LEFT" "UP UP UP UP UP" "shot $work/halfway.png" \
  "a" "w" "a a" "W w" "A a" "shot $work/guest-met.png" "wait 61" "shot $work/guest-later.png" "quit"
[ "$status" -eq 0 ] || fail "the guest ends with status 0, not $status: $(cat "$work/guest.err")"
await_end "$host_pid" "the host"
[ "$status" -eq 0 ] || fail "the host ends with status 0, not $status: $(cat "$work/host.err")"

grep -q "a guest joined from 127.0.0.1" "$work/host.err" || fail "the host says who joined"
same_picture "$work/joined.png" "$work/armed.png" "a guest sees the host's screen on joining"
same_picture "$work/guest-later.png" "$work/met.png" "the guest's last shot is the host's screen"

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
met = json.load(open(os.path.join(work, "met.json")))
p1, p2 = met["players"]
assert (p1["x"], p1["y"], p1["floor"]) == (p2["x"], p2["y"], p2["floor"]), ("the guest walked player 2 to player 1", p1, p2)
assert met["clock"] > 61, ("the guest's wait ran on the host's clock", met["clock"])
end = json.load(open(os.path.join(work, "end.json")))
assert end["screen"] == "closing" and end["players"][1]["lives"] <= 0 < end["players"][0]["lives"], end["players"]
host = [line.split() for line in open(os.path.join(work, "host-tones.log"))]
guest = [line.split() for line in open(os.path.join(work, "guest-tones.log"))]
assert ["1000", "1"] in [t[1:] for t in guest], ("the supply drop's beep reached the guest", guest)
assert all(t in host for t in guest), ("every tone the guest heard, the host sounded at that clock", guest, host)
PY
echo "network duel: all passed"
