#!/usr/bin/env bash
# Times how long the program takes to end after Esc while its requests wait for a name lookup
# that never ends, as a user sees it: the real window on an X server, Collect (or Download with
# ten chapters in their lookup), Esc, then the wait until the process is gone.
#
#   bash tools/measure_lookup_exit.sh PROGRAM collect|download [RUNS]
#
# PROGRAM is a novel-collector built with -DSITE_BASE_URL=http://novel-site.test. Needs root,
# unshare, Xvfb, xdotool and python3. Everything runs in a network and mount namespace of its
# own: only loopback exists there and /etc/resolv.conf names 127.0.0.1, where
# tools/stalled_lookup_site.py takes every query and never answers, so no query leaves the
# machine. Prints one line per run: "exit after Esc: S.SSS s".
set -euo pipefail
program=$(realpath "$1")
mode=$2
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z "${MEASURE_INSIDE_NAMESPACE:-}" ]]; then
  exec env MEASURE_INSIDE_NAMESPACE=1 unshare -n -m -- bash "$0" "$program" "$mode" "$runs"
fi

ip link set lo up
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait; rm -rf "$work"' EXIT
printf 'nameserver 127.0.0.1\noptions timeout:30 attempts:5\n' >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf

Xvfb -displayfd 3 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &  # a free display number
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break || sleep 0.1
done
export DISPLAY=:$(cat "$work/display")

# Waits (at most 30 s) until the site's log holds a line matching the pattern.
wait_for_log() {
  for _ in $(seq 300); do
    grep -q "$1" "$work/site.log" && return 0
    sleep 0.1
  done
  echo "timed out waiting for '$1'" >&2
  return 1
}

click() {  # window, x, y (the window's own pixels)
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

run_once() {
  python3 -u "$here/stalled_lookup_site.py" 8080 >"$work/site.log" &
  local site=$!
  wait_for_log "^ready$"
  mkdir -p "$work/run"
  cp "$program" "$work/run/novel-collector"  # chapter files go beside the program
  "$work/run/novel-collector" &
  local pid=$!
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -1)
  xdotool windowfocus --sync "$window"
  if [[ $mode == download ]]; then
    click "$window" 160 24
    xdotool key ctrl+a
    xdotool type "http://127.0.0.1:8080/book/index.html"
    click "$window" 336 24  # Collect
    wait_for_log "served /book/index.html"
    sleep 1
    click "$window" 386 24  # Download
    wait_for_log "^lookups 10$"
  else
    click "$window" 336 24  # Collect, at the built-in address
    wait_for_log "^lookups 1$"
  fi
  sleep 0.5
  xdotool windowfocus --sync "$window"
  local start end
  start=$(date +%s.%N)
  xdotool key Escape
  # Gone means ended (a zombie, still to be reaped by this shell) or reaped; at most 60 s.
  for _ in $(seq 6000); do
    case $(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone) in
      Z | gone) break ;;
    esac
    sleep 0.01
  done
  end=$(date +%s.%N)
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v s="$start" -v e="$end" 'BEGIN { printf "exit after Esc: %.3f s\n", e - s }'
  kill "$site"
  wait "$site" 2>/dev/null || true
  rm -rf "$work/run"
}

for _ in $(seq "$runs"); do
  run_once
done
