#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs each for SECONDS, starting from its committed corpus.
#   bash fuzz/run.sh SECONDS [TARGET...]        (JOBS=N limits the build's parallel jobs)
# Inputs the fuzzer finds interesting grow in build-fuzz/corpus/TARGET (kept between runs,
# never written back to fuzz/corpus). An input that breaks a property is saved under
# build-fuzz/crashes/TARGET and the script ends with status 1; copy it into
# fuzz/corpus/TARGET under a name that says what it shows, so the replay test keeps it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(picture_files key_script number_answer read_number script_run command_line net_message router_replies)
build=$root/build-fuzz

# The longest input worth trying: a whole picture file (a 16-bit data length behind the
# 7-byte header, after the two bytes that pick the file), a script of a few screens (the one
# run against the program a little longer), an answer a little past the typing limit, a few
# answers' worth of keys, a command line of long arguments,
# a network message with a frame of a few tiles, a router's answer a little past the 64 KB
# the host reads of one.
max_len() {
  case $1 in
    picture_files) echo 65544 ;;
    key_script) echo 4096 ;;
    number_answer) echo 300 ;;
    read_number) echo 2048 ;;
    script_run) echo 8192 ;;
    command_line) echo 1024 ;;
    net_message) echo 8192 ;;
    router_replies) echo 66000 ;;
  esac
}

make -s -C "$root" deps
sh "$root/tools/setup/install-packages.sh" clang libclang-rt-14-dev
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DSNORVELS_FUZZ=ON -DSNORVELS_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzzers -j "${JOBS:-$(nproc)}"

passed=0
failed=0
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  log=$build/fuzz-$target.log
  mkdir -p "$corpus" "$crashes"
  echo "== $target: ${seconds}s"
  set +e
  # Bounded by time alone; a leak fails like any other fault.
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz_$target" "$corpus" "$root/fuzz/corpus/$target" \
    -max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$crashes/" > "$log" 2>&1
  status=$?
  set -e
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' "$log" | sed 's/^/   /' || true
  grep -E 'stat::(number_of_executed_units|peak_rss_mb)' "$log" | sed 's/^/   /' || true
  if [ $status -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "   FAILED (status $status); the input is in $crashes:"
    ls "$crashes" | sed 's/^/     /'
    grep -E 'ERROR|\.cpp:[0-9]+:' "$log" | head -20 | sed 's/^/   /'
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ $failed -eq 0 ]
