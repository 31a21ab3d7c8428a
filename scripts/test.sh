#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the normal build, AddressSanitizer
# with UndefinedBehaviorSanitizer, and ThreadSanitizer, then the Windows cross build with its tests
# under Wine, then every stored fuzz regression input and every fuzz target for a short while. Any
# failure or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export CCACHE_BASEDIR="$PWD"  # clones in other folders share the compiler cache
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"

ctest_extra=()  # further ctest arguments for the next suite
run_suite() {  # name, extra cmake arguments...
  local name=$1; shift
  echo "=== $name ==="
  cmake -S . -B "build-$name" -G Ninja -DBUILD_BENCHMARKS=OFF "$@" >/dev/null
  cmake --build "build-$name" -j "$jobs"
  ctest --test-dir "build-$name" --output-on-failure -j "$jobs" --timeout 300 "${ctest_extra[@]}"
}

# The benchmark programs build, and each runs once at its smallest size (CTest label bench_once).
run_suite normal -DBUILD_BENCHMARKS=ON
run_suite asan -DSANITIZE=address -DCMAKE_BUILD_TYPE=Debug
run_suite tsan -DSANITIZE=thread -DCMAKE_BUILD_TYPE=RelWithDebInfo
windows_start=$SECONDS
# Under Wine, with tests starting two at a time, a test program was seen to fail to start at all
# (it ended within 0.02 s, having printed nothing; alone it passes). A failed test is run once
# more; one that fails twice fails the run, and the log keeps both outcomes.
ctest_extra=(--repeat until-pass:2)
run_suite windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
ctest_extra=()
echo "=== windows stage: $((SECONDS - windows_start)) s ==="
FUZZ_JOBS=$jobs bash scripts/fuzz.sh 15  # every regression input, then each target for 15 s
