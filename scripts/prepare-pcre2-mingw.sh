#!/usr/bin/env bash
# Cross-builds PCRE2 for the Windows build from Debian's own source package (Debian ships no MinGW
# build of it): the same 10.42 the Linux build uses, 8-bit, JIT on, static. Everything lands in a
# cache folder outside the repository and is reused once prepared; the Windows configure finds it
# through PCRE2_MINGW_PREFIX (cmake/mingw-w64.cmake), whose default is the prefix below.
set -euo pipefail
cache="${XDG_CACHE_HOME:-$HOME/.cache}/novel-collector/pcre2-mingw"
prefix="$cache/prefix"
if [ -f "$prefix/lib/libpcre2-8.a" ] && [ -f "$prefix/include/pcre2.h" ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

# A deb-src entry for the suites the machine already uses, in a file of our own.
source_list=/etc/apt/sources.list.d/novel-collector-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  $SUDO tee "$source_list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  $SUDO apt-get update -qq
fi

mkdir -p "$cache"
cd "$cache"
source_dir=$(find . -maxdepth 1 -type d -name 'pcre2-10.42*' | head -n 1)
if [ -z "$source_dir" ]; then
  apt-get source -qq --download-only pcre2=10.42-1 2>/dev/null || apt-get source -qq --download-only pcre2
  dpkg-source -x "$(ls pcre2_*.dsc | head -n 1)" >/dev/null
  source_dir=$(find . -maxdepth 1 -type d -name 'pcre2-10.42*' | head -n 1)
fi
[ -n "$source_dir" ] || { echo "pcre2 10.42 source not found in $cache" >&2; exit 1; }

rm -rf build
cmake -S "$source_dir" -B build -G Ninja \
  -DCMAKE_SYSTEM_NAME=Windows \
  -DCMAKE_C_COMPILER=x86_64-w64-mingw32-gcc-posix \
  -DCMAKE_RC_COMPILER=x86_64-w64-mingw32-windres \
  -DCMAKE_FIND_ROOT_PATH=/usr/x86_64-w64-mingw32 \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DBUILD_STATIC_LIBS=ON \
  -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF \
  -DPCRE2_SUPPORT_JIT=ON -DPCRE2_SUPPORT_UNICODE=ON \
  -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
  -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF \
  -DPCRE2_SUPPORT_LIBEDIT=OFF -DPCRE2_SUPPORT_LIBREADLINE=OFF >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
cmake --install build >/dev/null
rm -rf build
echo "PCRE2 for MinGW-w64 in $prefix"
