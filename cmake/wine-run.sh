#!/usr/bin/env bash
# Runs a Windows program of the cross build under Wine: wine-run.sh <wine prefix> <program> [args].
# The prefix is made on first use, quietly (no Mono or Gecko prompt, no menu entries, no network),
# once per build folder; a lock keeps parallel tests from making it twice. Without a display the
# program runs headless; a test that opens windows names its display in NC_WINE_DISPLAY.
# The wine server is started under the lock too, so that tests starting together do not race to
# start it.
set -euo pipefail
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY
if [ -n "${NC_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$NC_WINE_DISPLAY"
else
  unset DISPLAY
fi
wine_program=wine  # picks the 64-bit loader; quiet about wine32 with WINEDEBUG=-all
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    "$wine_program" wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  # One server for the tests that start together, up before any of them (it stays 10 s after
  # the last one ends); a server already running keeps serving.
  wineserver -p10 >/dev/null 2>&1 9>&- || true  # the server must not hold the lock
) 9>"$prefix.lock"
exec "$wine_program" "$@"
