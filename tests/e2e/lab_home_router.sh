# A host at home, behind a router that does NAT, asks the router to forward its port (UPnP
# first, NAT-PMP where the router speaks only that), tells the address friends join with,
# and a guest outside joins through it and plays; when the host ends (SIGTERM) the router
# forwards nothing any more. A host with no router to ask says so.
source "$(dirname "$0")/network.bash"
source "$source_dir/tests/net/netns_lab.bash"
command -v miniupnpd > /dev/null || lab_skip "miniupnpd is missing (make test installs it)"
lab_begin
host_flags=()

# start_router WAY: miniupnpd of the test's own in the router, speaking UPnP IGD or NAT-PMP.
start_router() {
  local upnp=yes natpmp=no
  [ "$1" = upnp ] || { upnp=no; natpmp=yes; }
  lab_run home nft -f - << 'NFT'
table inet filter {
  chain forward { type filter hook forward priority 0; policy accept; jump miniupnpd; }
  chain miniupnpd { }
  chain prerouting { type nat hook prerouting priority -100; policy accept; jump prerouting_miniupnpd; }
  chain postrouting { type nat hook postrouting priority 100; policy accept; jump postrouting_miniupnpd; }
  chain prerouting_miniupnpd { }
  chain postrouting_miniupnpd { }
}
NFT
  cat > "$work/miniupnpd-$1.conf" << CONF
ext_ifname=wan
listening_ip=lan
port=0
enable_upnp=$upnp
enable_natpmp=$natpmp
secure_mode=yes
system_uptime=no
lease_file=$work/leases-$1
uuid=6a3f0c52-7d1e-4b8a-9c2f-5e4d3b2a1f0$((RANDOM % 10))
allow 1024-65535 ${lab_lan[home]%.*}.0/24 1024-65535
deny 0-65535 0.0.0.0/0 0-65535
CONF
  lab_run home miniupnpd -d -f "$work/miniupnpd-$1.conf" -P "$work/miniupnpd-$1.pid" \
    < /dev/null > "$work/miniupnpd-$1.log" 2>&1 &
  router_pid=$!
  await_line "$work/miniupnpd-$1.log" "Listening for NAT-PMP\|HTTP listening"
}

stop_router() {
  kill "$router_pid" 2> /dev/null || true
  wait "$router_pid" 2> /dev/null || true
  lab_run home nft delete table inet filter
}

forwardings() { lab_run home nft list chain inet filter prerouting_miniupnpd | grep -c dnat || true; }

# The Windows program as the host (SNORVELS_HOST_PROGRAM, under Wine) knows no SIGTERM: its
# script ends it after the guest's visit, and the host without a router is killed once it
# has said so.
ends_by_itself=${SNORVELS_HOST_PROGRAM:+yes}
last_serve=("serve")
[ -z "$ends_by_itself" ] || last_serve=()

lab_router home
lab_machine_behind home host
lab_machine guest
host_side=(ip netns exec "$lab_prefix-host")
peer_side=(ip netns exec "$lab_prefix-guest")
for way in upnp natpmp; do
  start_router "$way"
  start_host "host-$way" "${into_game[@]}" "serve" "shot $work/host-$way.png" "${last_serve[@]}"
  await_line "$work/host-$way.out" "the router forwards UDP port"
  join=$(sed -n 's/.*friends join with: snorvels --join //p' "$work/host-$way.out")
  [ "${join%:*}" = "${lab_ip[home]}" ] || fail "$way: friends join at the router's outside address, not $join"
  [ "$(forwardings)" -ge 1 ] || fail "$way: the router forwards the port"
  host_address=${join%:*}
  port=${join#*:}
  peer "guest-$way" --join -- "LEFT" "UP" "shot $work/guest-$way.png" "quit"
  [ "$status" -eq 0 ] || fail "$way: the guest joins through the router: $(cat "$work/guest-$way.err")"
  await_file "$work/host-$way.png"
  same_picture "$work/guest-$way.png" "$work/host-$way.png" "$way: the guest plays the host's game"
  [ -n "$ends_by_itself" ] || kill -TERM "$host_pid"
  await_end "$host_pid" "$way: the host"
  [ "$status" -eq 0 ] || fail "$way: the host ends with status 0, not $status"
  grep -q "the router no longer forwards UDP port ${join#*:}" "$work/host-$way.out" ||
    fail "$way: the host says it took the forwarding back: $(cat "$work/host-$way.out")"
  [ "$(forwardings)" -eq 0 ] || fail "$way: the router forwards nothing once the host has ended"
  stop_router
done

# No router at all on the way out: the host says so, and plays on.
lab_machine lone
host_side=(ip netns exec "$lab_prefix-lone")
start_host alone "serve"
await_line "$work/alone.out" "no router forwards UDP port $port (UPnP: no answer; NAT-PMP: no default gateway)"
if [ -n "$ends_by_itself" ]; then
  kill -KILL "$host_pid"
  await_end "$host_pid" "the host without a router"
else
  kill -TERM "$host_pid"
  await_end "$host_pid" "the host without a router"
  [ "$status" -eq 0 ] || fail "the host without a router ends with status 0, not $status"
fi
echo "home router: all passed"
