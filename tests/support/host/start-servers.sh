#!/usr/bin/env bash
# CTest fixture of the Windows build: start-servers.sh <program> <ports file> starts the Linux
# HTTPS test servers in the background and waits until they have written their ports;
# start-servers.sh --stop <ports file> ends them.
set -euo pipefail
if [ "$1" = "--stop" ]; then
  pid_file="$2.pid"
  [ -f "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null || true
  rm -f "$pid_file"
  exit 0
fi
program=$1
ports=$2
rm -f "$ports"
"$program" "$ports" </dev/null >/dev/null 2>&1 &
echo $! >"$ports.pid"
for _ in $(seq 100); do
  [ -s "$ports" ] && exit 0
  sleep 0.1
done
echo "the HTTPS test servers did not start" >&2
exit 1
