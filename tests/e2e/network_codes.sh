# The join code given without the command line: from SNORVELS_CODE, or typed on the
# terminal when asked (a look-alike is refused with the reason and asked again), so it
# never stands in the process list.
source "$(dirname "$0")/network.bash"

start_host host "${into_game[@]}" "serve" "serve" "serve"
printf '%s\n' "shot $work/from-variable.png" "quit" > "$work/variable.txt"
set +e
SNORVELS_CODE=k7mq2x9rtb4w setsid -w timeout $((patience * 2)) "$snorvels" --headless --script "$work/variable.txt" \
  --join "127.0.0.1:$port" 2> "$work/variable.err" < /dev/null
status=$?
set -e
[ "$status" -eq 0 ] || fail "a guest given SNORVELS_CODE joins, not status $status: $(cat "$work/variable.err")"
await_file "$work/from-variable.png"
await_line "$work/host.err" "a guest joined from" 1

printf '%s\n' "shot $work/typed.png" "quit" > "$work/typed.txt"
set +e
env -u SNORVELS_CODE python3 "$(dirname "$0")/tty_answer.py" $((patience * 2)) \
  "join code for 127.0.0.1: " "K7MQ-2X9R-TB0W" \
  "a join code has no 0" "k7mq 2x9r tb4w" \
  -- "$snorvels" --headless --script "$work/typed.txt" --join "127.0.0.1:$port" > "$work/typed.out" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || fail "a guest that types the code joins, not status $status: $(cat "$work/typed.out")"
await_file "$work/typed.png"
await_line "$work/host.err" "a guest joined from" 2
same_picture "$work/typed.png" "$work/from-variable.png" "the guest that typed its code sees the host's screen"

# A terminal that ends before a code is typed: status 2, nothing joins.
set +e
env -u SNORVELS_CODE python3 "$(dirname "$0")/tty_answer.py" $((patience * 2)) \
  "join code for 127.0.0.1: " "" "a join code is 12" "" "a join code is 12" "" \
  -- "$snorvels" --headless --script "$work/typed.txt" --join "127.0.0.1:$port" > "$work/empty.out" 2>&1
status=$?
set -e
[ "$status" -eq 2 ] || fail "a guest given no code after three questions ends with status 2, not $status: $(cat "$work/empty.out")"
grep -q "no join code was given" "$work/empty.out" || fail "it says so: $(cat "$work/empty.out")"
echo "network codes: all passed"
