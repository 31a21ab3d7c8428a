#!/usr/bin/env bash
# Runs a command with an X display for Wine's windows: xvfb-run.sh <command> [args]. The command
# finds the display in NC_WINE_DISPLAY (cmake/wine-run.sh). When NC_XVFB_STATE names the state file
# of a running xvfb-fixture.sh display, that display is used; otherwise a private Xvfb starts
# (a free display number picked by itself, -displayfd, no TCP port) and ends with the command.
#
# When the command is wine-run.sh <prefix> ..., the prefix gets the settings for a display without
# a window manager (cmake/wine-prefix-settings.sh).
set -euo pipefail
if [[ "${1:-}" == */wine-run.sh && $# -ge 2 ]]; then
  "$(dirname "$0")/wine-prefix-settings.sh" "$2" --bare-display
fi

if [ -n "${NC_XVFB_STATE:-}" ] && [ -f "$NC_XVFB_STATE" ]; then
  read -r shared_display shared_xvfb <"$NC_XVFB_STATE"
  if kill -0 "$shared_xvfb" 2>/dev/null; then
    NC_WINE_DISPLAY=":$shared_display" exec "$@"
  fi
fi

fifo=$(mktemp -u "${TMPDIR:-/tmp}/nc-xvfb.XXXXXX")
mkfifo "$fifo"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
display=""
read -r -t 20 display <"$fifo" || true
if [ -z "$display" ]; then
  echo "xvfb-run.sh: Xvfb did not start" >&2
  exit 1
fi
NC_WINE_DISPLAY=":$display" "$@"
