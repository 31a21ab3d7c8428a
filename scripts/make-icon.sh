#!/usr/bin/env bash
# Turns the icon drawing (src/app/icon/novel-collector.svg) into the pictures the builds use: PNGs
# of 16, 24, 32, 48 and 256 px (the Linux window's icon) and one .ico holding all five (the
# Windows program's icon). Run it after changing the drawing and commit what it writes; the
# builds then need no image tools. Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")/../src/app/icon"
pictures=()
for size in 16 24 32 48 256; do
  rsvg-convert -w "$size" -h "$size" novel-collector.svg -o "novel-collector-$size.png"
  pictures+=("novel-collector-$size.png")
done
# The 256 px picture stays PNG-compressed inside the .ico, as Windows expects of that size.
icotool -c -o novel-collector.ico "${pictures[@]:0:4}" -r "${pictures[4]}"
icotool -l novel-collector.ico
