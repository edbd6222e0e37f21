# Inputs as an attacker of them would choose: every one ends the run cleanly with the
# documented status and a message that says what is wrong, never an abort, a hang or a
# failure reported as success.
source "$(dirname "$0")/common.bash"

faults=()
# expect NAME STATUS MESSAGE COMMAND...: the command ends with STATUS within a minute and its
# standard error holds MESSAGE (a fixed string; empty for none).
expect() {
  local name=$1 want=$2 message=$3
  shift 3
  set +e
  timeout 60 "$@" > "$work/$name.out" 2> "$work/$name.err"
  local status=$?
  set -e
  if [ "$status" -ne "$want" ]; then
    faults+=("$name: status $status, not $want: $(head -c 300 "$work/$name.err")")
  elif [ -n "$message" ] && ! grep -qF -- "$message" "$work/$name.err"; then
    faults+=("$name: the message lacks '$message': $(head -c 300 "$work/$name.err")")
  elif [ "$(wc -c < "$work/$name.err")" -gt 2000 ]; then
    faults+=("$name: $(wc -c < "$work/$name.err") bytes of message")
  fi
}

printf 'quit\n' > "$work/quit.txt"
printf 'ENTER ENTER ENTER ENTER\nwait 61\nESC\n' > "$work/beep.txt"  # the supply drop beeps
mkdir "$work/folder"

# The script.
expect script-folder 2 "the script '$work/folder' is a folder" "$snorvels" --headless --script "$work/folder"
expect script-stdin-closed 2 "standard input is closed" sh -c 'exec "$0" --headless --script - <&-' "$snorvels"
expect script-endless 2 "is larger than 64 MB" "$snorvels" --headless --script /dev/zero
expect script-endless-stdin 2 "is larger than 64 MB" sh -c 'exec "$0" --headless --script - < /dev/zero' "$snorvels"
head -c 70000000 /dev/zero | tr '\0' '\n' > "$work/big.txt"
expect script-too-large 2 "is larger than 64 MB" "$snorvels" --headless --script "$work/big.txt"
python3 -c "print('ENTER\n' + ' '.join(['4'] * 257))" > "$work/many.txt"
expect script-keys-past-the-buffer 2 "script line 2: more keys on one line than the 256" \
  "$snorvels" --headless --script "$work/many.txt"
python3 -c "import sys; sys.stdout.buffer.write(b'\x00\xff' + b'k' * 10_000_000 + b'\n')" > "$work/token.txt"
expect script-huge-token 2 "unknown key '\\x00\\xFFkkkk" "$snorvels" --headless --script "$work/token.txt"
printf '\xef\xbb\xbfquit\n' > "$work/bom.txt"
expect script-byte-order-mark 0 "" "$snorvels" --headless --script "$work/bom.txt"

# A flag echoed back stays readable.
expect long-flag 2 "... (100000 bytes)" "$snorvels" "$(head -c 100000 /dev/zero | tr '\0' x)"

# Files the run writes: a full disk, a folder, a FIFO nobody reads, a missing folder.
mkfifo "$work/fifo"
expect tone-log-full 2 "script line 3: the tone log '/dev/full' cannot be written: no space left" \
  "$snorvels" --headless --script "$work/beep.txt" --tone-log /dev/full
expect tone-log-folder 2 "is a folder" "$snorvels" --headless --script "$work/quit.txt" --tone-log "$work/folder"
expect tone-log-fifo 2 "is a FIFO that nobody reads" "$snorvels" --headless --script "$work/quit.txt" --tone-log "$work/fifo"
for kind in shot dump; do
  printf 'ENTER\n%s /dev/full\n' "$kind" > "$work/$kind-full.txt"
  expect "$kind-full" 2 "script line 2: the $kind '/dev/full' cannot be written: no space left" \
    "$snorvels" --headless --script "$work/$kind-full.txt"
  printf '%s %s/none/x\n' "$kind" "$work" > "$work/$kind-nowhere.txt"
  expect "$kind-nowhere" 2 "script line 1: the $kind '$work/none/x' cannot be made: its folder does not exist" \
    "$snorvels" --headless --script "$work/$kind-nowhere.txt"
done

# A script is read as the run reaches its lines: 20 MB of one-key lines run in 50 MB of
# address space, where a script held whole took 200 bytes a line (2 GB). Memory that runs out (a
# line longer than all the memory there is) ends with status 1 and a message. Under
# AddressSanitizer a limit on the address space keeps the program from starting at all, so
# these cases are left out there. (grep reads all of ldd's lines: with -q it would stop at
# the first match, and pipefail would then count ldd's broken pipe as no match.)
if ldd "$snorvels" | grep libasan > /dev/null; then
  echo "hostile inputs: SKIPPED the memory limit, the program is built with AddressSanitizer"
else
  python3 -c "import sys; sys.stdout.write('d\n' * 10_000_000)" > "$work/lines.txt"
  expect many-lines 0 "" \
    sh -c 'ulimit -v 50000 && exec "$0" --headless --script "$1"' "$snorvels" "$work/lines.txt"
  rm "$work/lines.txt"
  python3 -c "import sys; sys.stdout.write('# ' + 'x' * 60_000_000 + '\nquit\n')" > "$work/long-line.txt"
  expect out-of-memory 1 "snorvels: out of memory" \
    sh -c 'ulimit -v 50000 && exec "$0" --headless --script "$1"' "$snorvels" "$work/long-line.txt"
  rm "$work/long-line.txt"
fi

if [ ${#faults[@]} -gt 0 ]; then
  printf 'FAIL: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "hostile inputs: all passed"
