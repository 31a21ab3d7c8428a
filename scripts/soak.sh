#!/usr/bin/env bash
# Soak run: builds Release, serves a demo novel of CHAPTERS chapters (default 5,000) on 127.0.0.1
# with faults spread over the chapters at random but reproducibly (the seed is printed; set
# SOAK_SEED to repeat a run), and drives the real window offscreen against it:
#   1. Collect, Download, Merge; every chapter file and the novel file must be byte-exact;
#   2. the files removed, a second download killed with SIGKILL at a random moment;
#   3. restarted: Collect, Download, Merge again, and everything compared again.
# Ends with one line: chapters, requests, faults met, elapsed time and "byte-exact" or the first
# difference; exits non-zero on any difference.
#   bash scripts/soak.sh [CHAPTERS]
set -euo pipefail
cd "$(dirname "$0")/.."
chapters=${1:-5000}
seed=${SOAK_SEED:-$(((RANDOM << 15 | RANDOM) + 1))}
build=build-soak
faults=(--missing-content-percent 2 --reset-percent 2 --truncate-percent 2
        --stall-percent 1 --stall-ms 20000 --error-percent 2)

bash scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF \
  -DBUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target novel-demo-site novel-soak-driver >/dev/null
driver="$build/tools/novel-soak-driver"
logs="$build/soak-logs"
mkdir -p "$logs"

SECONDS=0
RANDOM=$seed  # the moment of the kill follows from the seed as well
echo "soak: $chapters chapters, seed $seed, faults: ${faults[*]}"

site_pid=""
driver_pid=""
cleanup() {
  [ -n "$driver_pid" ] && kill -KILL "$driver_pid" 2>/dev/null || true
  [ -n "$site_pid" ] && kill -TERM "$site_pid" 2>/dev/null || true
}
trap cleanup EXIT

"$build/tools/novel-demo-site" --port 0 --chapters "$chapters" --seed "$seed" "${faults[@]}" \
  >"$logs/site.out" 2>"$logs/site.err" &
site_pid=$!
for _ in $(seq 100); do
  grep -q "serving" "$logs/site.out" 2>/dev/null && break
  sleep 0.1
done
port=$(sed -n 's|.*serving http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$logs/site.out")
[ -n "$port" ] || { echo "soak: the demo site did not start"; cat "$logs/site.err"; exit 1; }
site="http://127.0.0.1:$port"
echo "soak: $(cat "$logs/site.out")"

# "requests R chapters C faults F" from the site.
site_stats() {
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /stats HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3
  tail -n 1 <&3 | tr -d '\r'
  exec 3<&-
}

finish() {  # the final line, then the exit status
  local result=$1
  read -r _ requests _ _ _ met < <(site_stats)
  echo "soak: chapters $chapters, requests $requests, faults $met, elapsed ${SECONDS} s, $result"
  [ "$result" = "byte-exact" ]
  exit $?
}

# Every chapter counts 20 per second at most; stalls and retries add to it, and the site's 503
# pages slow the download (to about 7 chapters a second at 2 % of them).
limit=$((chapters / 4 + 300))
run_driver() {  # phase name, then waits for the driver
  "$driver" --site "$site" --chapters "$chapters" --merge --limit-s "$limit" \
    2>>"$logs/driver.err" | sed -u "s/^novel-soak-driver:/soak: $1:/"
  return "${PIPESTATUS[0]}"
}
check() {  # phase name; ends the run at the first difference
  local result
  result=$("$driver" --check --chapters "$chapters" --merge) || finish "$1: $result"
  echo "soak: $1: $result"
}

"$driver" --clean
run_driver "first run" || finish "first run: the workflows did not finish (see $logs)"
check "first run"

"$driver" --clean
"$driver" --site "$site" --chapters "$chapters" --merge --limit-s "$limit" \
  >"$logs/killed.out" 2>>"$logs/driver.err" &
driver_pid=$!
for _ in $(seq 1200); do
  grep -q "download started" "$logs/killed.out" 2>/dev/null && break
  sleep 0.1
done
window=$((chapters * 10 / 20 * 9 / 10))  # tenths of a second: within 90% of the download
delay=$((RANDOM % (window > 10 ? window : 10) + 1))
sleep "$((delay / 10)).$((delay % 10))"
kill -KILL "$driver_pid"
wait "$driver_pid" 2>/dev/null || true
sed "s/^novel-soak-driver:/soak: killed run:/" "$logs/killed.out"
files=$(find "$build/tools" -mindepth 2 -maxdepth 2 -name '[0-9]*.txt' | wc -l)
temporaries=$(find "$build/tools" -name '.~*.part' | wc -l)
echo "soak: killed run: SIGKILL after $((delay / 10)).$((delay % 10)) s of the second download;" \
  "$files chapter files and $temporaries temporaries on disk"
# A kill in the middle of a chapter write is rare at random: leave a half-written temporary of the
# killed process in the chapter folder as such a kill would, for the restarted program to remove.
folder=$(find "$build/tools" -mindepth 2 -maxdepth 2 -name '[0-9]*.txt' -printf '%h\n' -quit)
if [ -n "$folder" ]; then
  printf '\r\n\r\nhalf a chap' >"$folder/.~$driver_pid-0-0.part"
  echo "soak: killed run: left a half-written temporary of the killed process in the chapter folder"
fi
driver_pid=""

run_driver "resumed run" || finish "resumed run: the workflows did not finish (see $logs)"
check "resumed run"
finish "byte-exact"
