# A script is read as the run reaches its lines, however it comes: from a file, through a
# pipe on standard input (which cannot be read twice) or from a file on standard input that
# a reader before has partly read. Every way gives the same shots, dumps and tone logs, and
# a bad line anywhere is reported with its number before anything of the run happens.
source "$(dirname "$0")/common.bash"

# The whole duel of the golden replays, its shots and dumps pointed into the way's folder.
replay=$source_dir/tests/replays/duel_to_a_winner.txt
run_way() {  # run_way WAY: runs the replay the WAY's way into the folder WAY
  local way=$1 folder=$work/$1
  mkdir "$folder"
  awk -v folder="$folder" '($1 == "dump" || $1 == "shot") && NF == 2 { print $1, folder "/" $2; next } { print }' \
    "$replay" > "$folder.txt"
  local settings=(--seed 99 --tone-log "$folder/tones.log")
  case $way in
    file) "$snorvels" --headless --script "$folder.txt" "${settings[@]}" ;;
    pipe) cat "$folder.txt" | "$snorvels" --headless --script - "${settings[@]}" ;;
    read-on) { echo "# read by someone before"; cat "$folder.txt"; } > "$folder.in"
             { read -r _; "$snorvels" --headless --script - "${settings[@]}"; } < "$folder.in" ;;
  esac || fail "$way: the run ended with status $?"
}
grep -q "^# args: --seed 99$" "$replay" || fail "the replay's settings changed; this test runs it with --seed 99"
for way in file pipe read-on; do run_way "$way"; done
for made in $(cd "$source_dir/tests/replays/duel_to_a_winner" && ls); do
  [ -s "$work/file/$made" ] || fail "the replay from a file made no $made"
  for way in pipe read-on; do
    cmp -s "$work/file/$made" "$work/$way/$made" || fail "$way: $made differs from the run of the file"
  done
done

# A bad line far down: the run does not start (no shot of line 1), whatever the way.
python3 -c "
import sys
sys.stdout.write('shot $work/early.png\n' + 'd\n' * 200000 + 'NOSUCHKEY\n' + 'd\n' * 10)" > "$work/bad.txt"
for way in file pipe; do
  set +e
  if [ "$way" = file ]; then
    "$snorvels" --headless --script "$work/bad.txt" 2> "$work/bad.err"
  else
    cat "$work/bad.txt" | "$snorvels" --headless --script - 2> "$work/bad.err"
  fi
  status=$?
  set -e
  [ "$status" -eq 2 ] || fail "$way: a bad line ended the run with status $status, not 2"
  grep -q "script line 200002: unknown key 'NOSUCHKEY'" "$work/bad.err" ||
    fail "$way: the bad line is not named: $(head -c 300 "$work/bad.err")"
  [ ! -e "$work/early.png" ] || fail "$way: the lines before the bad one ran"
done
echo "script reading: all passed"
