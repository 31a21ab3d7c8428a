#!/usr/bin/env bash
# Builds the Windows release: dist/novel-collector-<version>-windows-x64.zip, holding the one
# static novel-collector.exe and a short read-me in Chinese and English, and beside it the zip's
# SHA-256 in dist/novel-collector-<version>-windows-x64.zip.sha256. SITE_BASE_URL and
# CONTACT_GROUP_NUMBER from the environment, when set, become the build settings, as in run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
settings=()
[ -z "${SITE_BASE_URL:-}" ] || settings+=("-DSITE_BASE_URL=$SITE_BASE_URL")
[ -z "${CONTACT_GROUP_NUMBER:-}" ] || settings+=("-DCONTACT_GROUP_NUMBER=$CONTACT_GROUP_NUMBER")

build=build-release-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF "${settings[@]}" >/dev/null
cmake --build "$build" --target novel-collector -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
program="$build/src/app/novel-collector.exe"

# One .exe and nothing beside it: it may import only DLLs that every Windows 10 and 11 has.
allowed='^(KERNEL32|USER32|GDI32|COMCTL32|WINHTTP|CRYPT32|msvcrt|ADVAPI32|SHELL32|WS2_32|bcrypt|ole32)\.dll$'
while read -r dll; do
  if ! [[ "$dll" =~ $allowed ]]; then
    echo "release.sh: $program needs $dll, which Windows does not have" >&2
    exit 1
  fi
done < <(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^\s*DLL Name: //p')

name="novel-collector-$version-windows-x64"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
mkdir "$staging/$name"
x86_64-w64-mingw32-strip -o "$staging/$name/novel-collector.exe" "$program"
# The read-me as Windows' Notepad reads it best: UTF-8 with a byte-order mark, CRLF line ends; it
# names the version that the .exe's version resource and its 关于 box carry.
{
  printf '\xEF\xBB\xBF'
  sed -e "s/@VERSION@/$version/g" -e 's/$/\r/' scripts/release/README.txt
} >"$staging/$name/README.txt"

mkdir -p dist
rm -f "dist/$name.zip" "dist/$name.zip.sha256"
(cd "$staging" && zip -q -X -r "$OLDPWD/dist/$name.zip" "$name")
(cd dist && sha256sum "$name.zip" >"$name.zip.sha256")
echo "dist/$name.zip"
cat "dist/$name.zip.sha256"
