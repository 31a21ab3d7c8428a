#!/usr/bin/env bash
# Builds the benchmarks Release in build-bench, runs the scale benchmarks (the workflows at 1,000,
# 10,000 and 50,000 rows, the log box, FindText) and prints the README's table of their figures.
# Takes about five minutes on two cores, most of it the three downloads at 20 chapters a second.
# The raw results stay in build-bench/bench-results/*.json.
#   bash scripts/bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export QT_QPA_PLATFORM=offscreen
build=build-bench
results="$build/bench-results"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target text_bench collect_bench download_bench \
  merge_bench log_bench >/dev/null
mkdir -p "$results"

run() {  # program, extra arguments...
  local program=$1; shift
  echo "running $program ..." >&2
  "$build/bench/$program" --benchmark_out="$results/$program.json" \
    --benchmark_out_format=json "$@" >"$results/$program.txt" 2>&1
}
run collect_bench
run download_bench
run merge_bench
run log_bench
run text_bench --benchmark_filter='BM_Find'

# name<TAB>key<TAB>value for every figure of every result file.
figures() {
  awk '
    /"name":/ { match($0, /"name": "[^"]*"/); name = substr($0, RSTART + 9, RLENGTH - 10) }
    /^ *"[a-z_0-9]+": -?[0-9]/ {
      split($0, kv, ": "); key = kv[1]; gsub(/[" ]/, "", key); value = kv[2]; sub(/,$/, "", value)
      printf "%s\t%s\t%s\n", name, key, value
    }' "$results"/*.json
}
all=$(figures)

# The figure of the first benchmark whose name starts with $1, key $2, printed with format $3.
fig() {
  awk -F '\t' -v prefix="$1" -v key="$2" -v format="$3" '
    index($1, prefix) == 1 && $2 == key && !done { printf format, $3; done = 1 }' <<<"$all"
}
row() {  # label, benchmark, key, format, target
  local cells=""
  for rows in 1000 10000 50000; do cells+=" $(fig "$2/$rows/" "$3" "$4") |"; done
  echo "| $1 |$cells $5 |"
}
stall_row() {  # label, benchmark: window-thread stall beside a sleeping thread's gap
  local cells=""
  for rows in 1000 10000 50000; do
    cells+=" $(fig "$2/$rows/" max_stall_ms %.0f) ($(fig "$2/$rows/" sleeper_gap_ms %.0f)) |"
  done
  echo "| $1 |$cells ≤ 50 |"
}

echo
echo "| measure | 1,000 rows | 10,000 rows | 50,000 rows | target |"
echo "|---|---|---|---|---|"
row "Collect: time until every row is listed (ms)" BM_CollectCatalogue real_time %.1f ""
row "Collect: fetch + regex floor (ms)" BM_CollectCatalogue floor_ms %.1f ""
row "Collect: × the floor" BM_CollectCatalogue x_floor %.2f "≤ 3"
row "Collect against a full chapter folder: × the floor" BM_CollectIntoFullFolder x_floor %.2f "≤ 4"
stall_row "Collect: longest window-thread stall, ms (sleeping thread's gap)" BM_CollectCatalogue
row "Collect: longest single event on the window thread (ms)" BM_CollectCatalogue max_busy_ms %.0f ""
row "Download of 1,000 chapters: chapters/s" BM_DispatchPendingChapters chapters_per_s %.2f "≥ 19.5"
stall_row "Download: longest window-thread stall, ms (sleeping thread's gap)" \
  BM_DispatchPendingChapters
row "Download: longest single event on the window thread (ms)" BM_DispatchPendingChapters \
  max_busy_ms %.0f ""
row "Download: peak memory (MB)" BM_DispatchPendingChapters peak_rss_mb %.0f "< 150 at 50,000"
row "Merge: time (ms)" BM_MergeBesideCat real_time %.0f ""
row "Merge: \`cat\` of the same files (ms)" BM_MergeBesideCat cat_ms %.0f ""
row "Merge: × \`cat\`" BM_MergeBesideCat x_cat %.2f "≤ 1.5"
stall_row "Merge: longest window-thread stall, ms (sleeping thread's gap)" BM_MergeBesideCat
row "Merge: longest single event on the window thread (ms)" BM_MergeBesideCat max_busy_ms %.0f ""
echo
echo "| log box, 50,000 chapter names appended | first 1,000 | last 1,000 | last ÷ first |"
echo "|---|---|---|---|"
echo "| one line each, then the window's events (ms) | $(fig BM_LogBoxAppends first_1000_ms %.0f) |" \
  "$(fig BM_LogBoxAppends last_1000_ms %.0f) | $(fig BM_LogBoxAppends x_first %.2f) |"
echo
echo "| FindText, GB/s (find loop beside it) | content end marker | page's last line | absent |"
echo "|---|---|---|---|"
for page in 0 1; do
  label=$([ "$page" = 0 ] && echo "2 MB chapter page" || echo "10 MB of \"&nbsp;\"")
  cells=""
  for target in 0 1 2; do
    text=$(fig "BM_FindText/$page/$target" bytes_per_second %.0f)
    base=$(fig "BM_FindBaseline/$page/$target" bytes_per_second %.0f)
    cells+=" $(awk -v t="$text" -v b="$base" 'BEGIN { printf "%.1f (%.1f)", t / 1e9, b / 1e9 }') |"
  done
  echo "| $label |$cells"
done
