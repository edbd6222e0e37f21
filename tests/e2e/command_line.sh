# Exit statuses and messages of the command line.
source "$(dirname "$0")/common.bash"

"$snorvels" --help | grep -q -- "--headless" || fail "--help lists the flags"
"$snorvels" --version | grep -q snorvels || fail "--version"

set +e
"$snorvels" --bogus 2>/dev/null; [ $? -eq 2 ] || fail "a bad flag gives status 2"
"$snorvels" --headless 2>/dev/null; [ $? -eq 2 ] || fail "--headless without a script gives status 2"
"$snorvels" --headless --script "$work/none.txt" 2>/dev/null; [ $? -eq 2 ] || fail "an unreadable script gives status 2"
printf 'ENTER\nwait soon\n' > "$work/bad.txt"
"$snorvels" --headless --script "$work/bad.txt" 2> "$work/err.txt"; [ $? -eq 2 ] || fail "a bad script gives status 2"
grep -q "line 2" "$work/err.txt" || fail "a script fault names its line"
(cd "$work" && "$snorvels" --headless --script bad.txt 2>/dev/null); true
printf 'quit\n' > "$work/quit.txt"
(cd "$work" && "$snorvels" --headless --script quit.txt 2> err2.txt); status=$?
[ $status -eq 1 ] || fail "a missing picture file is a fatal stop with status 1 (got $status)"
grep -q "File not found" "$work/err2.txt" || fail "the missing file is named"
echo quit | "$snorvels" --headless --script - ; [ $? -eq 0 ] || fail "a script from standard input"
DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= "$snorvels" 2> "$work/err3.txt" < /dev/null; status=$?
[ $status -eq 1 ] || fail "no display gives status 1 (got $status)"
grep -q -- "--headless" "$work/err3.txt" || fail "no display suggests --headless"
set -e
echo "command line: all passed"
