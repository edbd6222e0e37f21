# Exit statuses and messages of the command line.
source "$(dirname "$0")/common.bash"

"$snorvels" --help > "$work/help.txt" && grep -q -- "--headless" "$work/help.txt" || fail "--help lists the flags"
"$snorvels" -h > "$work/h.txt" && grep -q -- "--headless" "$work/h.txt" || fail "-h is --help"
version=$(sed -n 's/^project(snorvels VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ "$("$snorvels" --version)" = "snorvels $version" ] || fail "--version tells the project's version $version"

set +e
"$snorvels" --bogus 2>/dev/null; [ $? -eq 2 ] || fail "a bad flag gives status 2"
"$snorvels" --headless 2>/dev/null; [ $? -eq 2 ] || fail "--headless without a script gives status 2"
"$snorvels" --headless --script "$work/none.txt" 2>/dev/null; [ $? -eq 2 ] || fail "an unreadable script gives status 2"
printf 'ENTER\nwait soon\n' > "$work/bad.txt"
"$snorvels" --headless --script "$work/bad.txt" 2> "$work/err.txt"; [ $? -eq 2 ] || fail "a bad script gives status 2"
grep -q "line 2" "$work/err.txt" || fail "a script fault names its line"
(cd "$work" && "$snorvels" --headless --script bad.txt 2>/dev/null); true
printf 'quit\n' > "$work/quit.txt"
(cd "$work" && lone_snorvels --headless --script quit.txt 2> err2.txt); status=$?
[ $status -eq 1 ] || fail "missing picture files are a fatal stop with status 1 (got $status)"
grep -q "File not found" "$work/err2.txt" || fail "missing picture files say File not found"
for folder in "$work" "$work/lone/bin" "$work/lone/share/snorvels" "$work/lone/data-home/snorvels"; do
  grep -qF "  $folder (" "$work/err2.txt" || fail "the message lists $folder: $(cat "$work/err2.txt")"
done
(cd "$work" && "$snorvels" --headless --script quit.txt); [ $? -eq 0 ] || fail "the picture files beside the binary serve from any folder"
echo quit | "$snorvels" --headless --script - ; [ $? -eq 0 ] || fail "a script from standard input"
for pad in 1 2; do
  echo quit | "$snorvels" --first-pad $pad --headless --script - ; [ $? -eq 0 ] || fail "--first-pad $pad is taken"
done
for pad in 0 3 x ""; do
  "$snorvels" --first-pad $pad --headless --script "$work/quit.txt" 2>/dev/null; [ $? -eq 2 ] || fail "--first-pad '$pad' gives status 2"
done
for seat in 1 2 1:easy 2:normal 2:hard 1:random; do
  echo quit | "$snorvels" --computer $seat --headless --script - ; [ $? -eq 0 ] || fail "--computer $seat is taken"
done
for seat in 0 3 x "" 2:expert 2: :hard; do
  "$snorvels" --computer "$seat" --headless --script "$work/quit.txt" 2>/dev/null; [ $? -eq 2 ] || fail "--computer '$seat' gives status 2"
done
"$snorvels" --computer 2 --host --headless --script "$work/quit.txt" 2>/dev/null; [ $? -eq 2 ] || fail "--computer with --host gives status 2"
# Network flags that cannot work are refused before anything listens or connects; a build
# without network play refuses each of them by name.
printf 'serve\n' > "$work/serve.txt"
# Without a terminal of its own (setsid), so a guest without a code has nobody to ask.
net_case() {
  # shellcheck disable=SC2086
  env -u SNORVELS_CODE setsid -w "$snorvels" --headless --script "$work/quit.txt" $1 2> "$work/net.txt" < /dev/null
  status=$?
  [ $status -eq 2 ] || fail "'$1' gives status 2, not $status"
  grep -qF -- "$2" "$work/net.txt" || fail "'$1' says: $2; not $(cat "$work/net.txt")"
}
while IFS='|' read -r arguments message; do
  net_case "$arguments" "$message"
done <<'CASES'
--watch 127.0.0.1:0 --code ABCDEFGH|--watch takes HOST or HOST:PORT
--join 127.0.0.1:65536 --code ABCDEFGH|--join takes HOST or HOST:PORT
--join :7654 --code ABCDEFGH|--join takes HOST or HOST:PORT
--join a --watch b --code ABCDEFGH|one --join or --watch at a time
--host --join 127.0.0.1 --code ABCDEFGH|--host and --join or --watch exclude each other
--host 65536|--host takes a port from 0 to 65535
--code ABCDEFGH|--code goes with --host, --join or --watch
--no-router --join 127.0.0.1 --code ABCDEFGH|--no-router goes with --host
CASES
if [ "${SNORVELS_NETWORK_BUILT:-1}" = 1 ]; then
  while IFS='|' read -r arguments message; do
    net_case "$arguments" "$message"
  done <<'CASES'
--join 127.0.0.1|--join needs the join code the host shows: SNORVELS_CODE, --code CODE, or a terminal
--host --code ABC-DEF|--code: a join code is 12 letters and digits (XXXX-XXXX-XXXX), not 6
--host --code ABCDEFG!|--code: a join code holds only letters and digits
--host --code password|--code: a join code has no O
--host --code correcthorsebatterystaple|--code: a join code has no O
--join 127.0.0.1 --code K7MQ-2X9R-TB4|--code: a join code is 12 letters and digits (XXXX-XXXX-XXXX), not 11
--watch 127.0.0.1 --code K7MQ-2X9R-TB4W-K7MQ|--code: a join code is 12 letters and digits (XXXX-XXXX-XXXX), not 16
CASES
  # SNORVELS_CODE is judged as --code is, and --code goes before it.
  SNORVELS_CODE=K7MQ-2X9R setsid -w "$snorvels" --headless --script "$work/quit.txt" --join 127.0.0.1 \
    2> "$work/net.txt" < /dev/null
  [ $? -eq 2 ] || fail "a short SNORVELS_CODE gives status 2"
  grep -qF "SNORVELS_CODE: a join code is 12 letters and digits (XXXX-XXXX-XXXX), not 8" "$work/net.txt" ||
    fail "a short SNORVELS_CODE is refused by name: $(cat "$work/net.txt")"
  SNORVELS_CODE=K7MQ-2X9R setsid -w "$snorvels" --headless --script "$work/quit.txt" --host 0 --code K7MQ-2X9R-TB \
    2> "$work/net.txt" < /dev/null
  grep -qF -- "--code: a join code is 12 letters and digits (XXXX-XXXX-XXXX), not 10" "$work/net.txt" ||
    fail "--code goes before SNORVELS_CODE: $(cat "$work/net.txt")"
else
  while IFS='|' read -r arguments message; do
    net_case "$arguments" "$message"
  done <<'CASES'
--host|--host: this snorvels was built without network play
--host 0 --code ABCDEFGH|--host: this snorvels was built without network play
--join 127.0.0.1 --code ABCDEFGH|--join: this snorvels was built without network play
--watch 127.0.0.1:7654 --code ABCDEFGH|--watch: this snorvels was built without network play
CASES
fi
"$snorvels" --headless --script "$work/serve.txt" 2> "$work/net.txt"; [ $? -eq 2 ] || fail "serve without --host gives status 2"
grep -q "script line 1: serve needs --host" "$work/net.txt" || fail "serve without --host names its line"
# Without a display, and without a runtime folder (a plain login on a console or over ssh),
# the program's own message comes first, no library's line before it.
env -u XDG_RUNTIME_DIR DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= "$snorvels" 2> "$work/err3.txt" < /dev/null; status=$?
[ $status -eq 1 ] || fail "no display gives status 1 (got $status)"
grep -q -- "--headless" "$work/err3.txt" || fail "no display suggests --headless"
head -n 1 "$work/err3.txt" | grep -q "^snorvels: no display" ||
  fail "no display: something comes before the program's message: $(head -c 300 "$work/err3.txt")"
set -e
echo "command line: all passed"
