#!/usr/bin/env bash
# Runs one benchmark program once at its smallest size (NC_BENCH_ONCE), as the test command does,
# and fails when the program fails, runs no benchmark, or any benchmark reports an error, so a
# benchmark that stops measuring is caught the day it happens.
#   bash bench/run_once.sh PROGRAM [FILTER]
set -euo pipefail
program=$1
filter=${2:-.}
results=$(mktemp)
trap 'rm -f "$results"' EXIT
NC_BENCH_ONCE=1 QT_QPA_PLATFORM=offscreen "$program" --benchmark_filter="$filter" \
  --benchmark_min_time=0.01 --benchmark_out="$results" --benchmark_out_format=json >/dev/null
if grep -q '"error_occurred": true' "$results"; then
  grep -B3 '"error_message"' "$results" | grep '"name"\|"error_message"' >&2
  exit 1
fi
if ! grep -q '"run_name"' "$results"; then
  echo "no benchmark ran" >&2
  exit 1
fi
