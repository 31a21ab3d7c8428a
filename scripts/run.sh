#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# Without SITE_BASE_URL it builds for the demo novel site, starts that site on 127.0.0.1:8618 and
# stops it when the window closes (also on Ctrl+C or an error). With SITE_BASE_URL it builds for
# that site and starts no demo.
# With --windows it builds the Windows program instead and runs it under Wine (on $DISPLAY, or on a
# private Xvfb display when there is none); the demo site is the Linux one, over 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
windows=false
if [ "${1:-}" = "--windows" ]; then
  windows=true
elif [ -n "${1:-}" ]; then
  echo "usage: bash scripts/run.sh [--windows]" >&2
  exit 2
fi
bash scripts/install-deps.sh
demo_port=8618
# SITE_BASE_URL and CONTACT_GROUP_NUMBER from the environment, when set, become the build settings.
settings=("-DSITE_BASE_URL=${SITE_BASE_URL:-http://127.0.0.1:$demo_port}")
[ -z "${CONTACT_GROUP_NUMBER:-}" ] || settings+=("-DCONTACT_GROUP_NUMBER=$CONTACT_GROUP_NUMBER")
targets=()
if $windows; then
  windows_build=build-windows-run
  cmake -S . -B "$windows_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF "${settings[@]}" >/dev/null
  cmake --build "$windows_build" --target novel-collector -j "$(nproc)"
  program=(cmake/wine-run.sh "$PWD/$windows_build/wine-prefix"
           "$PWD/$windows_build/src/app/novel-collector.exe")
  program_folder=$windows_build/src/app
  # Wine shows the window on the user's display, or on a private one when there is none.
  if [ -n "${DISPLAY:-}" ]; then
    export NC_WINE_DISPLAY="$DISPLAY"
    cmake/wine-prefix-settings.sh "$PWD/$windows_build/wine-prefix"
  else
    echo "run.sh: no DISPLAY; the window opens on a private Xvfb display." >&2
    program=(cmake/xvfb-run.sh "${program[@]}")
  fi
else
  targets+=(novel-collector)
  program=(./build/src/app/novel-collector)
  program_folder=build/src/app
fi
[ -n "${SITE_BASE_URL:-}" ] || targets+=(novel-demo-site)
if [ ${#targets[@]} -gt 0 ]; then
  cmake -S . -B build -G Ninja -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF "${settings[@]}" >/dev/null
  cmake --build build --target "${targets[@]}" -j "$(nproc)"
fi
[ -z "${SITE_BASE_URL:-}" ] || exec "${program[@]}"

demo_pid="" app_pid="" start_line=""
start_file=$(mktemp)
stop_all() {
  [ -z "$app_pid" ] || kill "$app_pid" 2>/dev/null || true
  [ -z "$demo_pid" ] || { kill "$demo_pid" 2>/dev/null || true; wait "$demo_pid" 2>/dev/null || true; }
  app_pid="" demo_pid=""
  rm -f "$start_file"
}
trap stop_all EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM

./build/tools/novel-demo-site --port "$demo_port" >"$start_file" &
demo_pid=$!
for _ in $(seq 200); do  # up to 20 s for its start line
  start_line=$(head -n 1 "$start_file")
  [ -z "$start_line" ] && kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$start_line" ]; then
  echo "run.sh: the demo novel site could not start on 127.0.0.1:$demo_port (see above)." >&2
  echo "run.sh: stop what uses that port, or build for a real site: SITE_BASE_URL=https://... bash scripts/run.sh" >&2
  exit 1
fi
echo "$start_line"
echo "In the window press 采集, then 下载, then 合成; the novel appears as $program_folder/<title>.txt, and as the e-book $program_folder/<title>.epub."

# The window runs in the background so that a signal to this script reaches the trap at once.
"${program[@]}" &
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
