# A lab test killed the way ctest kills one at its timeout (SIGKILL to it and to every
# process below it, no trap run) leaves nothing behind: its namespaces, the vde_switch and
# wirefilter daemons of its delayed link, and its folder all go.
source "$(dirname "$0")/common.bash"

# The lab of a test that will be killed: a delayed link (both daemons) and a plain one.
setsid bash -c 'source "$1/tests/net/netns_lab.bash"
  lab_begin
  lab_machine host 20 2
  lab_machine guest
  echo "ready $lab_prefix $lab_dir"
  exec sleep 300' lab-test "$source_dir" > "$work/lab.out" 2> "$work/lab.err" &
lab_test=$!
pid=$lab_test
for _ in $(seq 1 $((patience * 20))); do
  grep -q "^ready " "$work/lab.out" && break
  kill -0 "$lab_test" 2> /dev/null || break
  sleep 0.05
done
if ! grep -q "^ready " "$work/lab.out"; then
  set +e
  wait "$lab_test"
  status=$?
  set -e
  pid=
  if [ "$status" -eq "$skipped" ]; then
    cat "$work/lab.out" "$work/lab.err"
    exit "$skipped"
  fi
  fail "the lab did not start (status $status): $(cat "$work/lab.err")"
fi
read -r _ prefix dir < <(grep "^ready " "$work/lab.out")
lab_daemons() { pgrep -f -- "$dir" || true; }
[ -n "$(lab_daemons)" ] || fail "the lab's delayed link runs no daemon; the test sees nothing"
[ -n "$(ip netns list | grep "^$prefix-")" ] || fail "the lab made no namespace; the test sees nothing"

# ctest's kill: the whole process group at once, with no chance to clean up.
kill -KILL -- "-$lab_test"
wait "$lab_test" 2> /dev/null || true
pid=
for _ in $(seq 1 $((patience * 10))); do
  if [ -z "$(ip netns list | grep "^$prefix-")" ] && [ -z "$(lab_daemons)" ] && ! [ -e "$dir" ]; then
    echo "killed lab: all passed"
    exit 0
  fi
  sleep 0.1
done
fail "a killed lab test left behind: namespaces [$(ip netns list | grep "^$prefix-" | tr '\n' ' ')]," \
  "daemons [$(lab_daemons | tr '\n' ' ')], folder [$(ls -d "$dir" 2> /dev/null)]"
