#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs each stored regression input, then each target for SECONDS on its corpus.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     (default 60 s; every target when none is named)
# FUZZ_JOBS=2 runs two targets at a time; FUZZ_BUILD names another build folder. Seeds in
# fuzz/<target>/corpus stay unchanged: the campaign corpus grows in build-fuzz/campaign/<target>,
# and crashing inputs land in build-fuzz/findings/<target>/ (copy a mended one to
# fuzz/<target>/regressions/).
# Prints one line per target (runs, corpus size, "no crash" or the crashing input) and exits
# non-zero on any crash, leak, sanitizer report, time-out or difference from a reference.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
bash scripts/install-deps.sh
root=$PWD
build=$(realpath -m "${FUZZ_BUILD:-$root/build-fuzz}")  # another folder keeps two runs apart
export CCACHE_BASEDIR="$root"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for folder in fuzz/*/corpus; do targets+=("$(basename "$(dirname "$folder")")"); done
fi
for target in "${targets[@]}"; do
  [ -d "fuzz/$target/corpus" ] || { echo "no fuzz target named $target" >&2; exit 2; }
done

CC=clang CXX=clang++ cmake -S fuzz -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

# The first line of a log that reports a fault of any kind, or nothing.
fault_in() {
  grep -m1 -E '==fuzz==|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|SUMMARY: ' "$1" || true
}

# Runs one target: regressions first, then the campaign. Leaves one summary line in its .result.
run_target() {
  local target=$1 binary=$build/$1
  local campaign=$build/campaign/$target findings=$build/findings/$target logs=$build/logs
  mkdir -p "$campaign" "$findings" "$logs"
  local log=$logs/$target.log result=$logs/$target.result
  local regressions=()
  mapfile -t regressions < <(find "fuzz/$target/regressions" -type f ! -name .keep | sort)
  : >"$log"
  if [ ${#regressions[@]} -gt 0 ] &&
     ! "$binary" "${regressions[@]}" >>"$log" 2>&1; then
    printf '%-16s regression input fails: %s\n' "$target" \
      "$(grep -oE 'Running: .*' "$log" | tail -1 | sed 's/Running: //')" >"$result"
    return
  fi
  local dictionary=()
  [ -f "fuzz/$target/dictionary" ] && dictionary=(-dict="fuzz/$target/dictionary")
  local status=0
  "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "${dictionary[@]}" "$campaign" "fuzz/$target/corpus" \
    >>"$log" 2>&1 || status=$?
  local runs corpus fault
  runs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo '?')
  corpus=$(grep -oE 'corp: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+$' || echo '?')
  fault=$(fault_in "$log")
  if [ "$status" -eq 0 ] && [ -z "$fault" ]; then
    printf '%-16s runs %-10s corpus %-6s no crash\n' "$target" "$runs" "$corpus" >"$result"
  else
    local input
    input=$(grep -oE 'Test unit written to .*' "$log" | tail -1 | sed 's/Test unit written to //')
    printf '%-16s runs %-10s corpus %-6s CRASH %s (%s; log %s)\n' "$target" "$runs" "$corpus" \
      "${input:-no input kept}" "${fault:-exit $status}" "$log" >"$result"
  fi
}

jobs=${FUZZ_JOBS:-1}
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

passed=0
failed=0
echo "=== fuzz: ${seconds} s per target ==="
for target in "${targets[@]}"; do
  line=$(cat "$build/logs/$target.result" 2>/dev/null || echo "$target did not report")
  echo "$line"
  case "$line" in *"no crash") passed=$((passed + 1)) ;; *) failed=$((failed + 1)) ;; esac
done
echo "fuzz: $passed passed, $failed failed"  # one closing line, in the form test runners end on
[ "$failed" -eq 0 ]
