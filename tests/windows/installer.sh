# The installer, silent (/S), into the test's own Wine prefix: it puts the program, its
# picture files, README.txt, LICENSE.txt and the uninstaller into the user's
# %LOCALAPPDATA%\Programs\Snorvels, a Start-menu entry with the program's icon and an entry
# in Windows' list of programs. The installed program, started from elsewhere, finds its
# picture files beside it and draws the title as the Linux build does; the uninstaller
# (silent too) removes every file, the folder, the entry and the list's entry.
source "$(dirname "$0")/wine.bash"
setup=$(ls "$windows_build"/snorvels-*-windows-x64-setup.exe 2>/dev/null | head -1)
[ -n "$setup" ] || { echo "SKIPPED: no installer in $windows_build (make windows)"; exit $skipped; }
start_wine
unset SNORVELS_DATA

# The folders, as Wine's C: drive holds them.
windows_folder() { winepath -u "$(wine cmd /c echo "$1" | tr -d '\r')"; }
folder=$(windows_folder '%LOCALAPPDATA%')/Programs/Snorvels
entry=$(windows_folder '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs/Snorvels.lnk
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Snorvels'

wine "$setup" /S
# The installer may hand its work to processes of its own: all of them have ended here.
wineserver -w
installed=$(cd "$folder" && ls | sort | tr '\n' ' ')
[ "$installed" = "CHARSET.ZV LICENSE.txt PLAATJE2.ZV PLAATJES.ZV POP1.ZV POP2.ZV README.txt snorvels.exe uninstall.exe " ] ||
  fail "the installed files are: $installed"
[ -f "$entry" ] || fail "no Start-menu entry at $entry"
# A shortcut names its icon's file in UTF-16.
iconv -f UTF-16LE -t UTF-8 -c "$entry" | grep -q 'snorvels\.exe' ||
  strings "$entry" | grep -q 'snorvels\.exe' || fail "the Start-menu entry does not lead to snorvels.exe"
wine reg query "$uninstall_key" /v UninstallString > "$work/key.txt" 2>&1 ||
  fail "Windows' list of programs does not know the game: $(cat "$work/key.txt")"

# From a folder of its own, with none of the picture files near it.
mkdir "$work/elsewhere"
printf 'shot %s\n' "$work/installed-title.png" > "$work/title.txt"
(cd "$work/elsewhere" && wine "$folder/snorvels.exe" --headless --script "$work/title.txt" --seed 1234) \
  > "$work/installed.out" 2>&1 || fail "the installed program did not run: $(cat "$work/installed.out")"
run_script linux-title "shot $work/linux-title.png" > /dev/null
cmp -s "$work/installed-title.png" "$work/linux-title.png" || fail "the installed program's title is not the Linux build's"

wine "$folder/uninstall.exe" /S
wineserver -w
[ ! -e "$folder" ] || fail "the uninstaller left: $(cd "$folder" && ls)"
[ ! -e "$entry" ] || fail "the uninstaller left the Start-menu entry"
! wine reg query "$uninstall_key" > /dev/null 2>&1 || fail "the uninstaller left the entry in Windows' list of programs"
echo "windows installer: all passed"
