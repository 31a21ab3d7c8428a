#!/usr/bin/env bash
# Cross-builds minizip for the Windows build from Debian's own source package (Debian ships no MinGW
# build of it): the same 1.1 with Debian's patches that libminizip-dev holds on Linux, static, over
# the zlib of libz-mingw-w64-dev. Everything lands in a cache folder outside the repository and is
# reused once prepared; the Windows configure finds it through MINIZIP_MINGW_PREFIX
# (cmake/mingw-w64.cmake), whose default is the prefix below.
set -euo pipefail
cache="${XDG_CACHE_HOME:-$HOME/.cache}/novel-collector/minizip-mingw"
prefix="$cache/prefix"
if [ -f "$prefix/lib/libminizip.a" ] && [ -f "$prefix/include/minizip/zip.h" ]; then
  exit 0
fi
# The deb-src entry that prepare-pcre2-mingw.sh adds serves here too.
bash "$(dirname "$0")/prepare-pcre2-mingw.sh" >/dev/null

mkdir -p "$cache"
cd "$cache"
source_dir=$(find . -maxdepth 1 -type d -name 'minizip-1.1*' | head -n 1)
if [ -z "$source_dir" ]; then
  apt-get source -qq --download-only minizip 2>/dev/null
  dpkg-source -x "$(ls minizip_*.dsc | head -n 1)" >/dev/null
  source_dir=$(find . -maxdepth 1 -type d -name 'minizip-1.1*' | head -n 1)
fi
[ -n "$source_dir" ] || { echo "minizip 1.1 source not found in $cache" >&2; exit 1; }

compiler=x86_64-w64-mingw32-gcc-posix
rm -rf build
mkdir -p build "$prefix/lib" "$prefix/include/minizip"
for unit in ioapi zip unzip mztools; do
  # Only encryption, unused here, reads the CRC table through a pointer of another type.
  "$compiler" -O2 -Wno-incompatible-pointer-types -c "$source_dir/$unit.c" -o "build/$unit.o"
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libminizip.a" build/*.o
cp "$source_dir"/{ioapi,zip,unzip,mztools,crypt}.h "$prefix/include/minizip/"
rm -rf build
echo "minizip for MinGW-w64 in $prefix"
