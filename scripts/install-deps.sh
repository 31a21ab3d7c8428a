#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config         # build
  ccache                                   # compiler cache: the three test builds share work
  qt6-base-dev fonts-noto-cjk              # window toolkit and a font that shows Chinese
  libcurl4-openssl-dev                     # HTTP(S) client
  libpcre2-dev                             # regular expressions on GBK bytes
  libminizip-dev                           # the EPUB's archive (minizip over zlib)
  libcpp-httplib-dev libssl-dev            # loopback test servers (HTTP and HTTPS)
  googletest libgtest-dev libgmock-dev     # tests
  libbenchmark-dev                         # benchmarks
  clang libclang-rt-14-dev                 # fuzz targets: clang and its libFuzzer runtime
  libexpat1-dev                            # the XML parser that checks the EPUB fuzz target
  epubcheck default-jre-headless python3   # EPUB tests: the W3C checker and a second reader
  openssl                                  # makes the test servers' self-signed certificates
  xauth                                    # harmless; lets the window open over ssh -X
  g++-mingw-w64-x86-64-posix               # the Windows cross build
  libz-mingw-w64-dev                       # zlib for the Windows build's minizip
  wine wine64 xvfb                         # runs the Windows tests (windows on a private display)
  dpkg-dev                                 # apt-get source: PCRE2 and minizip for Windows
  zip                                      # the Windows release archive (scripts/release.sh)
  librsvg2-bin icoutils                    # the icon's pictures (scripts/make-icon.sh); icoutils'
                                           # wrestool also reads the .exe's resources back
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# PCRE2 for the Windows build, cross-built once from Debian's source package.
bash "$(dirname "$0")/prepare-pcre2-mingw.sh"
# minizip for the Windows build, cross-built once from Debian's zlib source package.
bash "$(dirname "$0")/prepare-minizip-mingw.sh"
# The HTML5 parser's C source, compiled by both builds (cmake/Gumbo.cmake).
bash "$(dirname "$0")/prepare-gumbo.sh"
