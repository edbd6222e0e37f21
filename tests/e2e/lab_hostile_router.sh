# A host at home behind a router that is hostile (tests/e2e/hostile_router.py in the
# router's namespace, in place of miniupnpd): whatever the router does, the host lives,
# tells why it has no forwarding, asks NAT-PMP no more often than it should, and ends within
# 3 s of SIGTERM with status 0 — while the router dribbles its answer to DeletePortMapping,
# and while 3,000 SSDP answers name descriptions that never come.
source "$(dirname "$0")/network.bash"
source "$source_dir/tests/net/netns_lab.bash"
command -v python3 > /dev/null || lab_skip "python3 is missing (make test installs it)"
lab_begin
host_flags=()
lab_router home
lab_machine_behind home host
host_side=(ip netns exec "$lab_prefix-host")

# start_router MANNER: the hostile router, listening once its log says so. Started without
# lab_run, whose function would run in a shell of its own that a kill ends instead.
start_router() {
  router_log=$work/router-$1.log
  : > "$router_log"
  ip netns exec "$lab_prefix-home" python3 "$source_dir/tests/e2e/hostile_router.py" "$1" "${lab_lan[home]}" \
    "$router_log" < /dev/null > "$work/router-$1.err" 2>&1 &
  router_pid=$!
  started+=("$router_pid")
  await_line "$router_log" "^ready$"
  kill -0 "$router_pid" 2> /dev/null || fail "the router did not start: $(cat "$work/router-$1.err")"
}

stop_router() {
  kill "$router_pid" 2> /dev/null || true
  wait "$router_pid" 2> /dev/null || true
}

# ends_in_time NAME: SIGTERM to the host, which must end with status 0 within 3 s.
ends_in_time() {
  local start
  start=$(date +%s%N)
  kill -TERM "$host_pid"
  await_end "$host_pid" "$1: the host"
  local ms=$((($(date +%s%N) - start) / 1000000))
  [ "$status" -eq 0 ] || fail "$1: the host ends with status 0 on SIGTERM, not $status: $(cat "$work/$1.err")"
  [ "$ms" -le 3000 ] || fail "$1: the host took $ms ms to end after SIGTERM, more than 3 s"
  echo "$1: the host ended $ms ms after SIGTERM"
}

alive() {
  kill -0 "$host_pid" 2> /dev/null || fail "$1: the host ended by itself: $(cat "$work/$1.err")"
}

start_router slow-delete
start_host slow-delete "serve"
await_line "$work/slow-delete.out" "the router forwards UDP port $port"
ends_in_time slow-delete
grep -q "^action DeletePortMapping$" "$router_log" || fail "slow-delete: the host asked to take the forwarding back"
stop_router

start_router flood
start_host flood "serve"
await_line "$router_log" "^description$"
ends_in_time flood
[ "$(grep -c "^description$" "$router_log")" -le 4 ] ||
  fail "flood: the host fetched $(grep -c "^description$" "$router_log") descriptions, more than a few"
stop_router

start_router bad-port
start_host bad-port "serve"
await_line "$work/bad-port.out" "no router forwards UDP port $port (UPnP: the router's reserved port is not a port number"
alive bad-port
ends_in_time bad-port
stop_router

for lifetime in 0 1; do
  start_router "natpmp-$lifetime"
  start_host "natpmp-$lifetime" "serve"
  if [ "$lifetime" = 0 ]; then
    await_line "$work/natpmp-$lifetime.out" "NAT-PMP: the gateway granted no forwarding"
  else
    await_line "$work/natpmp-$lifetime.out" "the router forwards UDP port $port"
  fi
  # Long enough for a host that renews at half of what was granted to have asked many times.
  sleep 3
  alive "natpmp-$lifetime"
  [ "$(grep -c "^natpmp mapping" "$router_log")" -eq 1 ] ||
    fail "natpmp-$lifetime: the host asked $(grep -c "^natpmp mapping" "$router_log") times, not once"
  [ "$(grep -c "the router forwards UDP port" "$work/natpmp-$lifetime.out")" -le 1 ] ||
    fail "natpmp-$lifetime: the host told the forwarding more than once: $(cat "$work/natpmp-$lifetime.out")"
  grep -q "^natpmp mapping 600$" "$router_log" || fail "natpmp-$lifetime: the host asks a lease of ten minutes"
  ends_in_time "natpmp-$lifetime"
  stop_router
done
echo "hostile router: all passed"
