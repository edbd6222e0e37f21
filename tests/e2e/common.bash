# Shared by the end-to-end scripts: run as  bash SCRIPT SNORVELS SOURCE_DIR  from the build
# folder, which holds the picture files.
set -euo pipefail
snorvels=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the program headless on a script given as the remaining arguments (one line each).
run_script() {
  local name=$1
  shift
  printf '%s\n' "$@" > "$work/$name.txt"
  "$snorvels" --headless --script "$work/$name.txt" --seed 1234
}

json() {  # json FILE EXPRESSION: a value from a dump
  python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print($2)" "$1"
}
