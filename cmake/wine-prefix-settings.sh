#!/usr/bin/env bash
# Settings of a Wine prefix that runs the Windows program: wine-prefix-settings.sh <prefix> [--bare-display].
# Wine draws title bars and message boxes in its own UI font, Tahoma, which has no Chinese: the
# prefix uses Noto Sans CJK SC (fonts-noto-cjk) in its place, as a Chinese Windows links its UI
# font to a Chinese one. With --bare-display (an X server without a window manager, such as
# Xvfb) windows stay unmanaged, so Wine does not wait two seconds at every window it hides for a
# manager that never answers. Each setting is made once per prefix; a lock keeps parallel runs
# from making it twice.
set -euo pipefail
prefix=$1
bare_display=${2:-}
runner="$(dirname "$0")/wine-run.sh"
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [ ! -f "$prefix.fonts-set" ]; then
    "$runner" "$prefix" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Tahoma \
      /d 'Noto Sans CJK SC' /f >/dev/null 2>&1
    touch "$prefix.fonts-set"
  fi
  if [ "$bare_display" = "--bare-display" ] && [ ! -f "$prefix.unmanaged" ]; then
    "$runner" "$prefix" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    touch "$prefix.unmanaged"
  fi
) 9>"$prefix.settings-lock"
