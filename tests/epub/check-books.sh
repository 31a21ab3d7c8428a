#!/usr/bin/env bash
# Checks the books that the Windows tests left under Wine (tests/epub/BookCheck.h) as the Linux
# tests check theirs: epubcheck without warnings, then read_epub.py against the expected text
# (NAME.expected) or the novel file (NAME.novel). With --clear it empties the folder instead,
# before a run. Exit 1 when any book fails.
set -uo pipefail
if [ "$1" = "--clear" ]; then
  rm -rf "$2" && mkdir -p "$2"
  exit 0
fi
folder=$1
reader=$(dirname "$0")/read_epub.py
failed=0
count=0
for book in "$folder"/*.epub; do
  [ -e "$book" ] || continue
  count=$((count + 1))
  stem=${book%.epub}
  if ! out=$(java -Xss16m -jar /usr/share/java/epubcheck.jar "$book" --failonwarnings 2>&1); then
    echo "$book: epubcheck failed"; echo "$out"; failed=1
  fi
  if [ -e "$stem.expected" ]; then
    if ! diff <(python3 "$reader" "$book" | grep -v '^identifier: ') "$stem.expected"; then
      echo "$book: reads back otherwise than expected"; failed=1
    fi
  elif [ -e "$stem.novel" ]; then
    python3 "$reader" "$book" --compare "$stem.novel" || { echo "$book: differs from its novel"; failed=1; }
  fi
done
echo "$count books checked"
exit $failed
