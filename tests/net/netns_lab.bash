# A small network of the test's own, for network play across links that are slow, lossy or
# cut: each machine is a network namespace, and all of them hang on one bridge in a "wire"
# namespace, so no packet ever leaves the namespaces made here. Source it from a test that
# runs as root; where namespaces cannot be made it ends the test as skipped (77).
#
#   lab_begin                        the wire; every namespace and process of the lab ends
#                                    with the test, however it ends (a guard sees to it
#                                    when the test was killed)
#   lab_machine NAME [MS [JITTER]]   a machine on the wire; its link delays each way by MS
#                                    milliseconds (+- JITTER); sets lab_ip[NAME]
#   lab_router NAME                  a home router on the wire: NAT from its own LAN out;
#                                    sets lab_ip[NAME] (outside) and lab_lan[NAME] (inside)
#   lab_machine_behind ROUTER NAME   a machine on ROUTER's LAN, its default route the router
#   lab_loss NAME PERCENT            NAME drops PERCENT % of what it sends and of what it gets
#   lab_cut NAME / lab_mend NAME     NAME's link goes dead both ways / comes back
#   lab_run NAME COMMAND...          runs COMMAND inside NAME
#
# Names and addresses are the run's own (from its process number), so two runs at once, in
# two checkouts, never meet. Delay comes from vde_switch and wirefilter on a pair of taps in
# the wire namespace (the kernel here has no netem), loss and cuts from nftables.

declare -A lab_ip=()
declare -A lab_lan=()
lab_on_wire=()
lab_prefix=
lab_dir=

lab_skip() {
  echo "network lab: SKIPPED, $*"
  exit 77
}

lab_begin() {
  [ "$(id -u)" = 0 ] || lab_skip "network namespaces need root"
  local tool
  for tool in ip nft vde_switch wirefilter; do
    command -v "$tool" > /dev/null || lab_skip "$tool is missing (make test installs it)"
  done
  lab_dir=$(mktemp -d)
  # Ten bits of the process number choose the addresses: 10.(64+hi).lo.0/24 for the wire,
  # 10.(128+hi).lo.0/24 for a router's LAN; namespace names carry the whole number. A home
  # router's outside address must look public, or miniupnpd forwards nothing, so routers
  # take theirs from 11.(64+hi).lo.0/24: it too lives only on the lab's wire, which has no
  # way out of the lab's namespaces.
  local id=$(($$ % 1024))
  lab_net="10.$((64 + id / 256)).$((id % 256))"
  lab_lan_net="10.$((128 + id / 256)).$((id % 256))"
  lab_public_net="11.$((64 + id / 256)).$((id % 256))"
  lab_prefix="snv$$"
  lab_next_host=1
  lab_next_lan=1
  lab_previous_trap=$(trap -p EXIT | sed "s/^trap -- '\\(.*\\)' EXIT\$/\\1/")
  trap 'lab_end; eval "$lab_previous_trap"' EXIT
  trap 'exit 143' TERM
  trap 'exit 130' INT
  lab_start_guard
  lab_new_namespace wire || lab_skip "network namespaces cannot be made here"
  ip -n "$lab_prefix-wire" link add wire type bridge
  ip -n "$lab_prefix-wire" link set wire up
}

lab_end() {
  lab_remove "$lab_prefix" "$lab_dir"
}

# lab_remove PREFIX DIR: every namespace named PREFIX-..., the processes inside them (the
# game, vde_switch, wirefilter: daemons that no longer are the test's children) and DIR.
# Goes by the names, so it also finds what a test that was killed had made.
lab_remove() {
  local prefix=$1 dir=$2 ns pids namespaces
  namespaces=$(ip netns list 2> /dev/null | awk -v p="$prefix-" 'index($1, p) == 1 {print $1}')
  for ns in $namespaces; do
    pids=$(ip netns pids "$ns" 2> /dev/null) || true
    [ -z "$pids" ] || kill -KILL $pids 2> /dev/null || true
  done
  for ns in $namespaces; do ip netns del "$ns" 2> /dev/null || true; done
  [ -z "$dir" ] || rm -rf "$dir"
}

# A test stopped by SIGKILL (ctest at its timeout) runs no trap, and the lab's daemons are
# not its children, so nothing killing its process tree reaches them. A guard outside that
# tree, in a session of its own, waits for the test's shell to end however it ends and then
# removes the lab. It holds none of the test's output open, so ctest does not wait for it.
lab_start_guard() {
  local test_pid=$$
  setsid -f bash -c "$(declare -f lab_remove)"'
    while kill -0 "$1" 2> /dev/null; do sleep 0.5; done
    lab_remove "$2" "$3"' lab-guard "$test_pid" "$lab_prefix" "$lab_dir" < /dev/null > /dev/null 2>&1
}

lab_new_namespace() {
  ip netns add "$lab_prefix-$1" 2> /dev/null || return 1
  ip -n "$lab_prefix-$1" link set lo up
}

lab_run() {
  local name=$1
  shift
  ip netns exec "$lab_prefix-$name" "$@"
}

# lab_wire_link NAME MS JITTER: NAME's end of its cable (wire namespace: c-NAME) onto the
# wire, through the delaying pair of taps when MS is not 0.
lab_wire_link() {
  local name=$1 ms=$2 jitter=$3 wire=(ip -n "$lab_prefix-wire")
  if [ "$ms" = 0 ]; then
    "${wire[@]}" link set "c-$name" master wire up
    return
  fi
  # c-NAME and tap a-NAME on a bridge of their own; vde_switch takes a-NAME, wirefilter
  # carries its frames, delayed, to tap t-NAME, which is on the wire.
  "${wire[@]}" link add "b-$name" type bridge
  "${wire[@]}" tuntap add "a-$name" mode tap
  "${wire[@]}" tuntap add "t-$name" mode tap
  "${wire[@]}" link set "c-$name" master "b-$name" up
  "${wire[@]}" link set "a-$name" master "b-$name" up
  "${wire[@]}" link set "t-$name" master wire up
  "${wire[@]}" link set "b-$name" up
  local sock=$lab_dir/vde-$name
  mkdir -p "$sock"
  lab_run wire vde_switch --daemon --hub --tap "a-$name" --sock "$sock" \
    < /dev/null > "$lab_dir/vde-$name.log" 2>&1
  for _ in $(seq 1 100); do
    [ -e "$sock/ctl" ] && break
    sleep 0.05
  done
  [ -e "$sock/ctl" ] || { echo "network lab: vde_switch did not start: $(cat "$lab_dir/vde-$name.log")" >&2; return 1; }
  lab_run wire setsid -f sh -c "sleep infinity | wirefilter -v $sock:tap://t-$name -d $ms+$jitter" \
    < /dev/null > "$lab_dir/wirefilter-$name.log" 2>&1
}

# lab_cable NAME SIDE: a veth from NAME's eth0 to c-NAME in the namespace SIDE.
lab_cable() {
  local name=$1 side=$2
  ip -n "$lab_prefix-$side" link add "c-$name" type veth peer name eth0 netns "$lab_prefix-$name"
  ip -n "$lab_prefix-$name" link set eth0 up
}

lab_machine() {
  local name=$1 ms=${2:-0} jitter=${3:-0}
  lab_new_namespace "$name" || { echo "network lab: cannot make namespace $name" >&2; return 1; }
  lab_cable "$name" wire
  lab_ip[$name]=$lab_net.$lab_next_host
  lab_next_host=$((lab_next_host + 1))
  ip -n "$lab_prefix-$name" addr add "${lab_ip[$name]}/24" dev eth0
  ip -n "$lab_prefix-$name" route add "$lab_public_net.0/24" dev eth0
  lab_wire_link "$name" "$ms" "$jitter"
  lab_on_wire+=("$name")
  lab_known_neighbours
}

# Static ARP between the machines on the wire: with frames delayed, ARP's own retries and
# timeouts would otherwise add to what a test measures.
lab_known_neighbours() {
  local a b mac
  for a in "${lab_on_wire[@]}"; do
    for b in "${lab_on_wire[@]}"; do
      [ "$a" != "$b" ] || continue
      mac=$(ip -n "$lab_prefix-$b" -br link show "$(lab_wire_device "$b")" | awk '{print $3}')
      ip -n "$lab_prefix-$a" neigh replace "${lab_ip[$b]}" lladdr "$mac" nud permanent \
        dev "$(lab_wire_device "$a")"
    done
  done
}

lab_wire_device() {
  if [ -n "${lab_lan[$1]:-}" ]; then echo wan; else echo eth0; fi
}

lab_router() {
  local name=$1
  lab_new_namespace "$name" || { echo "network lab: cannot make namespace $name" >&2; return 1; }
  local r=(ip -n "$lab_prefix-$name")
  ip -n "$lab_prefix-wire" link add "c-$name" type veth peer name wan netns "$lab_prefix-$name"
  lab_ip[$name]=$lab_public_net.$lab_next_host
  lab_next_host=$((lab_next_host + 1))
  lab_lan[$name]=$lab_lan_net.$lab_next_lan
  lab_next_lan=$((lab_next_lan + 1))
  "${r[@]}" addr add "${lab_ip[$name]}/24" dev wan
  "${r[@]}" link set wan up
  "${r[@]}" route add "$lab_net.0/24" dev wan
  "${r[@]}" link add lan type bridge
  "${r[@]}" addr add "${lab_lan[$name]}/24" dev lan
  "${r[@]}" link set lan up
  ip -n "$lab_prefix-wire" link set "c-$name" master wire up
  lab_on_wire+=("$name")
  lab_run "$name" sysctl -q -w net.ipv4.ip_forward=1
  # What the LAN sends out leaves with the router's own address, as at home.
  lab_run "$name" nft -f - << EOF
table ip lab_nat {
  chain postrouting {
    type nat hook postrouting priority 100; policy accept;
    oifname "wan" masquerade
  }
}
EOF
  lab_known_neighbours
}

lab_machine_behind() {
  local router=$1 name=$2
  lab_new_namespace "$name" || { echo "network lab: cannot make namespace $name" >&2; return 1; }
  lab_cable "$name" "$router"
  ip -n "$lab_prefix-$router" link set "c-$name" master lan up
  lab_ip[$name]=$lab_lan_net.$lab_next_lan
  lab_next_lan=$((lab_next_lan + 1))
  ip -n "$lab_prefix-$name" addr add "${lab_ip[$name]}/24" dev eth0
  ip -n "$lab_prefix-$name" route add default via "${lab_lan[$router]}"
}

lab_loss() {
  local name=$1 percent=$2
  lab_run "$name" nft -f - << EOF
table inet lab_loss {
  chain incoming {
    type filter hook input priority 0; policy accept;
    numgen random mod 100 < $percent drop
  }
  chain outgoing {
    type filter hook output priority 0; policy accept;
    numgen random mod 100 < $percent drop
  }
}
EOF
}

lab_cut() {
  lab_run "$1" nft -f - << EOF
table inet lab_cut {
  chain incoming {
    type filter hook input priority -10; policy drop;
    iifname "lo" accept
  }
  chain outgoing {
    type filter hook output priority -10; policy drop;
    oifname "lo" accept
  }
}
EOF
}

lab_mend() {
  lab_run "$1" nft delete table inet lab_cut
}
