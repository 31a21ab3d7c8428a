#!/usr/bin/env bash
# Fetches the HTML5 parser's source once, for both builds. The parser is the maintained gumbo
# fork that Debian ships inside its ruby-nokogiri source package (ext gumbo-parser/src: plain C99,
# no dependencies); the Linux and the Windows build compile the same files (cmake/Gumbo.cmake), so
# pages are parsed alike on both platforms. Debian's own gumbo-parser 0.10.1 is an older,
# unmaintained release whose source the archive here does not serve. Everything lands in a cache
# folder outside the repository and is reused once prepared; the configure finds it through
# GUMBO_SOURCE_DIR, whose default is the folder below.
set -euo pipefail
cache="${XDG_CACHE_HOME:-$HOME/.cache}/novel-collector/gumbo"
if [ -f "$cache/src/gumbo.h" ] && [ -f "$cache/src/parser.c" ]; then
  exit 0
fi
# The deb-src entry that prepare-pcre2-mingw.sh adds serves here too.
bash "$(dirname "$0")/prepare-pcre2-mingw.sh" >/dev/null

mkdir -p "$cache/download"
cd "$cache/download"
source_dir=$(find . -maxdepth 1 -type d -name 'ruby-nokogiri-*' | head -n 1)
if [ -z "$source_dir" ]; then
  apt-get source -qq --download-only ruby-nokogiri 2>/dev/null
  dpkg-source -x "$(ls ruby-nokogiri_*.dsc | head -n 1)" >/dev/null
  source_dir=$(find . -maxdepth 1 -type d -name 'ruby-nokogiri-*' | head -n 1)
fi
[ -n "$source_dir" ] && [ -f "$source_dir/gumbo-parser/src/gumbo.h" ] ||
  { echo "gumbo-parser source not found in $cache/download" >&2; exit 1; }
rm -rf "$cache/src"
cp -r "$source_dir/gumbo-parser/src" "$cache/src"
cp "$source_dir/LICENSE-DEPENDENCIES.md" "$cache/" 2>/dev/null || true
echo "gumbo-parser source in $cache/src"
