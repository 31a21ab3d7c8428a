#!/usr/bin/env bash
# One private X display for a whole test run: xvfb-fixture.sh start|stop <state file> <wine prefix>.
# Every Wine process of one prefix shares one wineserver and one desktop window, which lives on
# the display of the process that started it; the window tests therefore share one display for
# the run instead of each bringing its own. "start" launches Xvfb (free display number, no TCP),
# writes "<display> <pid>" into the state file and returns; "stop" ends the prefix's Wine
# processes and then Xvfb.
set -euo pipefail
action=$1 state=$2 prefix=$3
case "$action" in
  start)
    fifo=$(mktemp -u "${TMPDIR:-/tmp}/nc-xvfb.XXXXXX")
    mkfifo "$fifo"
    setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$fifo" \
      </dev/null >/dev/null 2>&1 &
    xvfb=$!
    display=""
    read -r -t 20 display <"$fifo" || true
    rm -f "$fifo"
    if [ -z "$display" ]; then
      echo "xvfb-fixture.sh: Xvfb did not start" >&2
      kill "$xvfb" 2>/dev/null || true
      exit 1
    fi
    echo "$display $xvfb" >"$state"
    ;;
  stop)
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    if [ -f "$state" ]; then
      read -r _ xvfb <"$state" || true
      [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
      rm -f "$state"
    fi
    ;;
  *)
    echo "usage: xvfb-fixture.sh start|stop <state file> <wine prefix>" >&2
    exit 2
    ;;
esac
