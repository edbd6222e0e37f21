# The Windows program plays the golden replays as the Linux one does: its dumps, shots and
# tone logs are byte for byte the expected files the Linux build wrote.
source "$(dirname "$0")/wine.bash"
start_wine
python3 "$source_dir/tests/replays/run_replays.py" --exact --runner wine "$exe"
echo "windows replays: all passed"
