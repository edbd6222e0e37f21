#!/usr/bin/env bash
# What a hostile home router costs the host, in the network lab (root; namespaces of its
# own): how long the host takes to end after SIGTERM behind a router that dribbles its
# answer to DeletePortMapping (slow-delete), floods SSDP with descriptions that never come
# (flood), or gives a reserved port that is no number (bad-port); and how often it asks a
# NAT-PMP gateway that grants 0 or 1 second, and how many "forwards" lines it tells, over
# 3 s. The routers are tests/e2e/hostile_router.py. Prints the median and the largest time
# of each case; a run that does not end within CAP seconds counts as CAP and is named so.
#   sudo bash tools/measure/measure_router_ends.sh SNORVELS [TRIALS] [CAP]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
snorvels=$(realpath "$1")
trials=${2:-5}
cap=${3:-70}
code=K7MQ-2X9R-TB4W
source "$root/tests/net/netns_lab.bash"
lab_begin
lab_router home
lab_machine_behind home host
work=$lab_dir
printf 'serve\nserve\nserve\n' > "$work/serve.txt"
router=
host=
trap 'for run in $router $host; do kill -KILL $run 2> /dev/null || true; done; lab_end' EXIT

now_ms() { date +%s%3N; }

start() {  # start MANNER: the router and a host behind it
  : > "$work/router.log"
  ip netns exec "$lab_prefix-home" python3 "$root/tests/e2e/hostile_router.py" "$1" "${lab_lan[home]}" \
    "$work/router.log" < /dev/null > /dev/null 2>&1 &
  router=$!
  until grep -q '^ready$' "$work/router.log"; do sleep 0.05; done
  ip netns exec "$lab_prefix-host" "$snorvels" --headless --script "$work/serve.txt" --host 0 --code "$code" \
    < /dev/null > "$work/host.out" 2> "$work/host.err" &
  host=$!
}

stop() {
  kill -KILL "$router" 2> /dev/null || true
  wait "$router" 2> /dev/null || true
  router=
}

# await FILE PATTERN: until FILE holds PATTERN or the host has ended (30 s at most).
await() {
  for _ in $(seq 1 600); do
    grep -q -- "$2" "$1" 2> /dev/null && return
    kill -0 "$host" 2> /dev/null || return
    sleep 0.05
  done
}

# One trial: prints the milliseconds from SIGTERM to the end, "cap" when it did not end,
# or "self STATUS" when the host ended before it was sent.
trial() {
  local manner=$1 trigger=$2 where=$3 status=0
  start "$manner"
  await "$where" "$trigger"
  if ! kill -0 "$host" 2> /dev/null; then
    wait "$host" || status=$?
    echo "self $status"
  else
    local begin=$(now_ms) ended=
    kill -TERM "$host"
    while [ $(($(now_ms) - begin)) -lt $((cap * 1000)) ]; do
      kill -0 "$host" 2> /dev/null || { ended=1; break; }
      sleep 0.02
    done
    if [ -n "$ended" ]; then
      wait "$host" || status=$?
      echo "$(($(now_ms) - begin)) $status"
    else
      kill -KILL "$host" 2> /dev/null || true
      wait "$host" 2> /dev/null || true
      echo "cap"
    fi
  fi
  host=
  stop
}

report() {  # report NAME RESULT...
  python3 - "$cap" "$@" << 'PY'
import statistics, sys
cap, name, results = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
times, notes = [], []
for result in results:
    if result == "cap":
        times.append(cap * 1000); notes.append(f"not ended within {cap} s")
    elif result.startswith("self"):
        notes.append(f"ended by itself before SIGTERM, status {result.split()[1]}")
    else:
        ms, status = result.split()
        times.append(int(ms))
        if status != "0": notes.append(f"status {status}")
line = f"{name}: "
if times:
    line += f"median {statistics.median(times):.0f} ms, largest {max(times)} ms over {len(times)} ends"
else:
    line += "no end after SIGTERM"
if notes:
    line += "; " + ", ".join(f"{notes.count(n)} x {n}" for n in sorted(set(notes)))
print(line)
PY
}

for manner in slow-delete flood bad-port; do
  case $manner in
    slow-delete) trigger="the router forwards UDP port" where=host.out ;;
    flood) trigger="^description$" where=router.log ;;
    bad-port) trigger="no router forwards" where=host.out ;;
  esac
  results=()
  for _ in $(seq 1 "$trials"); do results+=("$(trial "$manner" "$trigger" "$work/$where")"); done
  report "SIGTERM behind $manner" "${results[@]}"
done

for lifetime in 0 1; do
  start "natpmp-$lifetime"
  await "$work/router.log" "^natpmp mapping"
  sleep 3
  echo "NAT-PMP lifetime $lifetime: $(grep -c '^natpmp mapping' "$work/router.log") questions and" \
    "$(grep -c 'the router forwards UDP port' "$work/host.out") 'forwards' lines in the 3 s after the first question"
  kill -KILL "$host" 2> /dev/null || true
  wait "$host" 2> /dev/null || true
  host=
  stop
done
