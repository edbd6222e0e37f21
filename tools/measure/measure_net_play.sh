#!/usr/bin/env bash
# Network play across a poor link, beside lossless VNC: on a network of namespaces of the
# measurement's own (tests/net/netns_lab.bash; needs root), with the round trip made by
# wirefilter and the loss by nftables.
#   tools/measure/measure_net_play.sh BUILD_DIR [latency|bytes|outage|all] [KEYS] [SECONDS]
# latency: a headless host serves a guest (tools/measure/net_probe) that sends KEYS single-key
#   lines, one after the other; the milliseconds from each key until the guest holds the
#   host's screen after it, median and 90th percentile, at round trips of 0, 40, 150 and
#   300 ms, and at 40 ms with 1, 5 and 20 % of the packets lost each way.
# bytes: a host in a window on an Xvfb display, a guest that presses keys 4 times a second
#   while the host's player does the same (walking) or nobody presses (idle), SECONDS each;
#   x11vnc serves the same window to a VNC viewer (tools/measure/rfb_count.py, Tight, no JPEG) on
#   the guest's machine over the same link, at the same time. Bytes a second each way on
#   the guest's link, IP headers included, counted by nftables.
# outage: the guest's link is cut for 2, 5, 10 and 30 s (OUTAGES), 5 times each (RUNS); the
#   seconds from the link's return until the
#   guest has joined again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: measure_net_play.sh BUILD_DIR [latency|bytes|outage|all] [KEYS] [SECONDS]}" && pwd)
what=${2:-all}
keys=${3:-100}
seconds=${4:-30}
code=K7MQ-2X9R-TB4W
source "$here/../../tests/net/netns_lab.bash"
[ -x "$build/net_probe" ] || { echo "no $build/net_probe: build with network play" >&2; exit 1; }

# host_port FILE: waits for the host to say its port.
host_port() {
  for _ in $(seq 1 400); do
    port=$(sed -n 's/^listening on port //p' "$1" 2> /dev/null) || true
    [ -n "$port" ] && return
    sleep 0.05
  done
  echo "the host did not listen: $(cat "${1%.out}.err")" >&2
  exit 1
}

# A fresh lab for each case: host and guest, the host's link delayed by half the round trip.
latency_case() {  # latency_case RTT LOSS
  (
    lab_begin
    lab_machine host $(($1 / 2)) 0
    lab_machine guest
    [ "$2" = 0 ] || lab_loss guest "$2"
    printf '%s\n' "ENTER ENTER ENTER" "4 5" "ENTER" "serve" > "$lab_dir/host.txt"
    (cd "$build" && exec ip netns exec "$lab_prefix-host" ./snorvels --headless --script "$lab_dir/host.txt" \
      --seed 99 --host 0 --no-router --code "$code" > "$lab_dir/host.out" 2> "$lab_dir/host.err") &
    host_port "$lab_dir/host.out"
    lab_run guest "$build/net_probe" lines "${lab_ip[host]}" "$port" "$code" "$keys" > "$lab_dir/times" \
      2> "$lab_dir/probe.err" || { echo "the guest failed: $(cat "$lab_dir/probe.err")" >&2; exit 1; }
    python3 - "$lab_dir/times" "$1" "$2" "$(grep -c "lost" "$lab_dir/probe.err" || true)" << 'PY'
import statistics, sys
times = sorted(float(line) for line in open(sys.argv[1]))
p90 = times[min(len(times) - 1, int(0.9 * len(times)))]
print(f"  {sys.argv[2]:>3} ms round trip, {sys.argv[3]:>2} % lost: median {statistics.median(times):6.1f} ms,"
      f" p90 {p90:6.1f} ms, worst {times[-1]:6.1f} ms ({len(times)} keys, {sys.argv[4]} lost connections)")
PY
  )
}

latency() {
  echo "key to guest pixels:"
  for rtt in 0 40 150 300; do latency_case "$rtt" 0; done
  for loss in 1 5 20; do latency_case 40 "$loss"; done
}

bytes() {
  (
    lab_begin
    lab_machine host 20 0
    lab_machine guest
    local windows="python3 $here/../../tests/e2e/net_windows.py" title="SNORVELS 3 : The Long Chase"
    exec 3> "$lab_dir/display"
    lab_run host Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset > "$lab_dir/xvfb.log" 2>&1 &
    exec 3>&-
    for _ in $(seq 1 200); do [ -s "$lab_dir/display" ] && break; sleep 0.05; done
    export DISPLAY=:$(cat "$lab_dir/display")
    (cd "$build" && exec ip netns exec "$lab_prefix-host" ./snorvels --mute --scale 1 --seed 99 --host 0 --no-router \
      --code "$code" > "$lab_dir/host.out" 2> "$lab_dir/host.err") &
    host_port "$lab_dir/host.out"
    for _ in $(seq 1 200); do lab_run host $windows there "$title" && break; sleep 0.05; done
    lab_run host $windows type "$title" Return Return Return 4 5 Return
    sleep 1
    lab_run host x11vnc -display "$DISPLAY" -id "$(lab_run host xdotool search --name SNORVELS | head -1)" \
      -rfbport 5900 -nopw -forever -shared -quiet > "$lab_dir/vnc.log" 2>&1 &
    for _ in $(seq 1 100); do grep -q "PORT=5900" "$lab_dir/vnc.log" 2> /dev/null && break; sleep 0.1; done
    lab_run guest nft -f - << NFT
table inet lab_meter {
  counter game_in { packets 0 bytes 0 }
  counter game_out { packets 0 bytes 0 }
  counter vnc_in { packets 0 bytes 0 }
  counter vnc_out { packets 0 bytes 0 }
  chain incoming {
    type filter hook input priority -5; policy accept;
    udp sport $port counter name game_in
    tcp sport 5900 counter name vnc_in
  }
  chain outgoing {
    type filter hook output priority -5; policy accept;
    udp dport $port counter name game_out
    tcp dport 5900 counter name vnc_out
  }
}
NFT
    counted() { for c in game_in game_out vnc_in vnc_out; do lab_run guest nft list counter inet lab_meter $c | sed -n 's/.*bytes \([0-9]*\).*/\1/p'; done; }
    lab_run guest python3 "$here/rfb_count.py" "${lab_ip[host]}" 5900 $((2 * seconds + 5)) > "$lab_dir/rfb.out" 2>&1 &
    local viewer=$!
    lab_run guest "$build/net_probe" keys "${lab_ip[host]}" "$port" "$code" $((seconds + 3)) "$seconds" 4 \
      > "$lab_dir/probe.out" 2>&1 &
    local guest=$!
    sleep 3
    echo "bytes a second on the guest's link, 40 ms round trip (game | lossless VNC):"
    for phase in idle walking; do
      local before after start
      before=$(counted | tr '\n' ' ')
      start=$(date +%s.%N)
      if [ "$phase" = idle ]; then
        sleep "$seconds"
      else
        local i=0
        while [ "$(python3 -c "import time; print(int(time.time() < $start + $seconds))")" = 1 ]; do
          lab_run host $windows type "$title" "$([ $((i % 2)) = 0 ] && echo a || echo d)"
          i=$((i + 1))
          sleep 0.15
        done
      fi
      after=$(counted | tr '\n' ' ')
      python3 - "$phase" "$start" "$before" "$after" << 'PY'
import sys, time
phase, start = sys.argv[1], float(sys.argv[2])
spent = time.time() - start
b = [int(v) for v in sys.argv[3].split()]
a = [int(v) for v in sys.argv[4].split()]
game_in, game_out, vnc_in, vnc_out = [(y - x) / spent for x, y in zip(b, a)]
print(f"  {phase:8} host to guest {game_in:6.0f} | {vnc_in:6.0f} (ratio {game_in / vnc_in:.2f});"
      f" guest to host {game_out:5.0f} | {vnc_out:5.0f} (ratio {game_out / vnc_out:.2f})")
PY
    done
    wait "$viewer" "$guest"
    echo "  (the guest: $(tr '\n' ' ' < "$lab_dir/probe.out"); the viewer: $(tr '\n' ' ' < "$lab_dir/rfb.out"))"
  )
}

# outage: each of OUTAGES (seconds) RUNS times; prints each return and their medians.
outage() {
  (
    lab_begin
    lab_machine host 20 0
    lab_machine guest
    : > "$lab_dir/returns.tsv"
    for length in ${OUTAGES:-2 5 10 30}; do
      for run in $(seq 1 "${RUNS:-5}"); do
        printf '%s\n' "ENTER ENTER ENTER" "4 5" "ENTER" "serve" > "$lab_dir/host.txt"
        (cd "$build" && exec ip netns exec "$lab_prefix-host" ./snorvels --headless --script "$lab_dir/host.txt" \
          --seed 99 --host 0 --no-router --code "$code" > "$lab_dir/host.out" 2> "$lab_dir/host.err") &
        local host_pid=$!
        host_port "$lab_dir/host.out"
        lab_run guest "$build/net_probe" keys "${lab_ip[host]}" "$port" "$code" 600 0 0 > /dev/null 2> "$lab_dir/probe.err" &
        local probe_pid=$!
        sleep 3
        lab_cut guest
        sleep "$length"
        lab_mend guest
        local mended back
        mended=$(date +%s.%N)
        for _ in $(seq 1 1200); do grep -q "joined the host again" "$lab_dir/probe.err" && break; sleep 0.05; done
        back=$(date +%s.%N)
        if grep -q "joined the host again" "$lab_dir/probe.err"; then
          python3 -c "print(f'$length\t{$back - $mended:.2f}')" >> "$lab_dir/returns.tsv"
        elif grep -q "connection to the host was lost" "$lab_dir/probe.err"; then
          echo "a $length s cut: the guest did not come back: $(cat "$lab_dir/probe.err")" >&2
        else
          echo -e "$length\t0 (not noticed)" >> "$lab_dir/returns.tsv"
        fi
        kill "$probe_pid" "$host_pid" 2> /dev/null || true
        wait "$probe_pid" "$host_pid" 2> /dev/null || true
      done
    done
    echo "cut (s)	link's return to the guest joined again (s), 40 ms round trip"
    cat "$lab_dir/returns.tsv"
    python3 - "$lab_dir/returns.tsv" << 'PY'
import statistics, sys
rows = [l.split("\t") for l in open(sys.argv[1]) if "not noticed" not in l]
for length in dict.fromkeys(r[0] for r in rows):
    times = [float(r[1]) for r in rows if r[0] == length]
    print(f"a {length} s cut: back {statistics.median(times):.2f} s after the link (median of {len(times)}, worst {max(times):.2f} s)")
PY
  )
}

case "$what" in
  latency) latency ;;
  bytes) bytes ;;
  outage) outage ;;
  all) latency; bytes; outage ;;
  *) echo "usage: measure_net_play.sh BUILD_DIR [latency|bytes|outage|all] [KEYS] [SECONDS]" >&2; exit 2 ;;
esac
