#!/usr/bin/env bash
# What strangers without the join code cost a headless host, and how long they keep a guest
# who knows it waiting, all on the loopback address:
#   - a flood of connections that never answer (and bare connect requests) from 127.0.0.2 to
#     127.0.0.250 while a guest joins and leaves again and again: the guest's wait (median
#     and worst, beside the same without strangers), the host's CPU (per cent of one core,
#     all threads) and memory (the largest RSS seen, every 0.2 s);
#   - bare connect requests, a burst from many addresses at once: what the host sends back
#     for each (datagrams, bytes, how long), and its CPU and memory for each;
#   - strangers without the code at the guest's own address (connections that never answer,
#     bare requests at 1 MB/s, a request of the guest's copied from other ports, guests with
#     a wrong code) while the guest joins and leaves again and again: the guest's wait
#     (median, worst), the bytes answered per byte the strangers sent, and the host's CPU per
#     stranger datagram (per try for wrong codes): the host's CPU in that time less what it
#     spent in as long with the guest alone ("none").
#   tools/measure/measure_net_flood.sh BUILD_DIR [FLOOD_SECONDS] [RUNS]
# Prints each run's figures, then their medians.
set -euo pipefail
build=$(cd "${1:?usage: measure_net_flood.sh BUILD_DIR [FLOOD_SECONDS] [RUNS]}" && pwd)
seconds=${2:-20}
runs=${3:-3}
same_seconds=${SAME_SECONDS:-10}
work=$(mktemp -d)
host=
cleanup() {
  [ -z "$host" ] || kill "$host" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
tick=$(getconf CLK_TCK)
export SNORVELS_CODE=K7MQ-2X9R-TB4W
flood="$build/door_flood"
[ -x "$flood" ] || { echo "no $flood: build the tests first (make build)" >&2; exit 1; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status"; }
# The largest RSS of process $1 while process $2 runs (the host's start, when it makes the
# code's key with 64 MB, is not counted, as VmHWM would).
largest_rss_while() {
  local most=0 now
  while kill -0 "$2" 2>/dev/null; do
    now=$(rss_kb "$1")
    [ "$now" -gt "$most" ] && most=$now
    sleep 0.2
  done
  echo "$most"
}

start_host() {
  # A headless host that serves guest after guest: each comes, runs no line, and leaves.
  for _ in $(seq 1 400); do echo serve; done > "$work/host.txt"
  (cd "$build" && exec ./snorvels --headless --script "$work/host.txt" --host 0 --no-router > "$work/host.out" 2> "$work/host.err") &
  host=$!
  port=
  for _ in $(seq 1 400); do
    port=$(sed -n 's/^listening on port //p' "$work/host.out" 2>/dev/null) || true
    [ -n "$port" ] && break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "the host did not listen: $(cat "$work/host.err")" >&2; exit 1; }
  sleep 1
}

for run in $(seq 1 "$runs"); do
  start_host
  idle_rss=$(rss_kb "$host")
  before=$(cpu_ticks "$host")
  started=$(date +%s.%N)
  "$flood" flood "$port" "$seconds" > "$work/flood-$run.txt" &
  flooder=$!
  peak=$(largest_rss_while "$host" "$flooder")
  wait "$flooder"
  ended=$(date +%s.%N)
  used=$(( $(cpu_ticks "$host") - before ))
  wait_line=$(grep '^guest wait' "$work/flood-$run.txt")
  joins=$(grep '^guest joins' "$work/flood-$run.txt")
  "$flood" flood "$port" 10 1 > "$work/alone-$run.txt"
  alone=$(grep '^guest wait' "$work/alone-$run.txt")
  python3 - "$used" "$tick" "$started" "$ended" "$idle_rss" "$peak" "$wait_line" "$joins" "$alone" >> "$work/flood.tsv" <<'PY'
import re, sys
used, tick, start, end, idle, peak = map(float, sys.argv[1:7])
median, worst = map(float, re.findall(r"([0-9.]+) s", sys.argv[7]))
alone = float(re.findall(r"([0-9.]+) s", sys.argv[9])[0])
print(f"{median}\t{worst}\t{alone}\t{100 * used / tick / (end - start):.1f}\t{idle / 1024:.1f}\t{peak / 1024:.1f}\t{sys.argv[8]}")
PY
  # Bare requests, once the flood has gone: 100 addresses, 20 each (ENet takes no more from
  # one address while its others last).
  sleep $((2 * 3 + 1))
  rss_before=$(rss_kb "$host")
  before=$(cpu_ticks "$host")
  "$flood" knock "$port" 100 20 > "$work/knock-$run.txt" &
  knocker=$!
  sleep 1
  rss_held=$(rss_kb "$host")
  wait "$knocker"
  used=$(( $(cpu_ticks "$host") - before ))
  python3 - "$used" "$tick" "$rss_before" "$rss_held" "$(cat "$work/knock-$run.txt")" >> "$work/knock.tsv" <<'PY'
import re, sys
used, tick, before, held = map(float, sys.argv[1:5])
text = sys.argv[5]
requests = float(re.search(r"bare requests: ([0-9]+)", text).group(1))
datagrams, size, last = map(float, re.search(r"answers: ([0-9.]+) datagrams and ([0-9.]+) bytes a request.*the last ([0-9.]+) s", text).groups())
place = re.search(r"a place: ([0-9]+) bytes, and ([0-9]+)", text).groups()
print(f"{datagrams}\t{size}\t{last}\t{1e6 * used / tick / requests:.1f}\t{(held - before) * 1024 / requests:.0f}\t{place[0]}+{place[1]}")
PY
  for attack in none silent bare copied wrong; do
    before=$(cpu_ticks "$host")
    "$flood" same "$port" "$same_seconds" "$attack" > "$work/same-$attack-$run.txt" || true
    used=$(( $(cpu_ticks "$host") - before ))
    [ "$attack" = none ] && alone_used=$used
    python3 - "$attack" "$((used - alone_used))" "$tick" "$(cat "$work/same-$attack-$run.txt")" >> "$work/same.tsv" <<'PY'
import re, sys
attack, used, tick, text = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
wait = re.search(r"guest wait: median ([0-9.]+) s, worst ([0-9.]+) s", text)
median, worst = wait.groups() if wait else ("nan", "nan")
datagrams, size, answered = map(float, re.search(r"sent: ([0-9]+) datagrams, ([0-9]+) bytes; answered: ([0-9]+)", text).groups())
joins = re.search(r"guest joins: ([0-9]+), refused ([0-9]+)", text).groups()
per_byte = f"{answered / size:.4f}" if size > 0 else "-"
per_datagram = 1e6 * used / tick / datagrams if datagrams > 0 else float("nan")
print(f"{attack}\t{median}\t{worst}\t{datagrams:.0f}\t{size:.0f}\t{per_byte}\t{per_datagram:.2f}\t{joins[0]} in, {joins[1]} refused")
PY
  done
  kill "$host"
  wait "$host" 2>/dev/null || true
  host=
done

echo "flood of unproved connections from 249 addresses, $seconds s, $runs runs:"
echo "guest wait median (s)	worst (s)	without strangers (s)	host CPU (%)	host RSS idle (MB)	largest (MB)	joins"
cat "$work/flood.tsv"
echo "bare connect requests (100 addresses x 20):"
echo "answers/request	bytes/request	answered for (s)	host CPU/request (us)	host RSS growth/request (B)	place in ENet's table (B)"
cat "$work/knock.tsv"
echo "strangers without the code at the guest's address ($same_seconds s each):"
echo "attack	guest wait median (s)	worst (s)	datagrams sent (wrong: tries)	bytes sent	answered per byte	host CPU/datagram beyond the guest's (us)	joins"
cat "$work/same.tsv"
python3 - "$work/same.tsv" <<'PY'
import statistics, sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
for attack in [a for a in dict.fromkeys(r[0] for r in rows) if a != "none"]:
    mine = [r for r in rows if r[0] == attack]
    med = lambda i: statistics.median(float(r[i]) for r in mine)
    print(f"medians, {attack}: guest wait {med(1):.3f} s (worst {max(float(r[2]) for r in mine):.3f} s), "
          f"{med(3):.0f} datagrams sent, answered per byte {mine[0][5]}, host CPU {med(6):.2f} us a datagram")
PY
python3 - "$work/flood.tsv" "$work/knock.tsv" <<'PY'
import statistics, sys
rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
knocks = [line.rstrip("\n").split("\t") for line in open(sys.argv[2])]
med = lambda rows, i: statistics.median(float(r[i]) for r in rows)
print(f"medians: guest wait {med(rows, 0):.3f} s (worst of all runs {max(float(r[1]) for r in rows):.3f} s; "
      f"{med(rows, 2):.3f} s without strangers), host CPU {med(rows, 3):.1f} %, host RSS up to {med(rows, 5):.1f} MB "
      f"(idle {med(rows, 4):.1f} MB)")
print(f"medians per bare request: {med(knocks, 0):.2f} answers, {med(knocks, 1):.1f} bytes back, answered for "
      f"{med(knocks, 2):.2f} s, host CPU {med(knocks, 3):.1f} us, host RSS growth {med(knocks, 4):.0f} B while held "
      f"(a place of ENet's table, made at the start: {knocks[0][5]} B)")
PY
