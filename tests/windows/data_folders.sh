# Where the Windows program looks for its picture files: the current folder, the exe's
# folder, then %LOCALAPPDATA%\snorvels, and nowhere else (no Linux install folders). A
# program alone in its folder stops naming exactly those three; with the files in
# %LOCALAPPDATA%\snorvels it finds them there.
source "$(dirname "$0")/wine.bash"
start_wine
unset SNORVELS_DATA
mkdir "$work/alone" "$work/elsewhere"
cp "$exe" "$work/alone/"
printf 'shot %s\n' "$work/title.png" > "$work/title.txt"
play() { (cd "$work/elsewhere" && wine "$work/alone/snorvels.exe" --headless --script "$work/title.txt" --seed 1234); }

local_data=$(winepath -u "$(wine cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')")/snorvels
status=0
play > /dev/null 2> "$work/none.err" || status=$?
[ "$status" = 1 ] || fail "without picture files the run ends with status 1, not $status: $(cat "$work/none.err")"
searched=$(sed -n 's/^  \(.*\) ([^)]*)$/\1/p' "$work/none.err")
expected=$(for folder in "$work/elsewhere" "$work/alone" "$local_data"; do winepath -w "$folder"; done)
[ "$searched" = "$expected" ] || fail "the folders searched are"$'\n'"$searched"$'\n'"not"$'\n'"$expected"

mkdir -p "$local_data"
cp "$windows_build"/{PLAATJES,PLAATJE2,POP1,POP2,CHARSET}.ZV "$local_data/"
play > "$work/found.out" 2>&1 || fail "with the picture files in %LOCALAPPDATA%\\snorvels: $(cat "$work/found.out")"
run_script linux-title "shot $work/linux-title.png" > /dev/null
cmp -s "$work/title.png" "$work/linux-title.png" || fail "the title drawn from %LOCALAPPDATA%\\snorvels is not the Linux build's"
echo "windows data folders: all passed"
