#!/usr/bin/env bash
# CTest fixture of the Windows build: start-site.sh <program> <address file> [site options...]
# starts novel-demo-site on a free port in the background and writes its catalogue address to the
# file; start-site.sh --stop <address file> ends it.
set -euo pipefail
if [ "$1" = "--stop" ]; then
  pid_file="$2.pid"
  [ -f "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null || true
  rm -f "$pid_file" "$2" "$2.out"
  exit 0
fi
program=$1
address=$2
shift 2
rm -f "$address"
"$program" --port 0 "$@" </dev/null >"$address.out" 2>&1 &
echo $! >"$address.pid"
for _ in $(seq 100); do
  if url=$(grep -o 'http://127\.0\.0\.1:[0-9]*/[^ ]*' "$address.out"); then
    echo "$url" >"$address"
    exit 0
  fi
  sleep 0.1
done
echo "novel-demo-site did not start: $(cat "$address.out")" >&2
exit 1
