#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# SITE_BASE_URL and CONTACT_GROUP_NUMBER from the environment, when set, become the build settings.
settings=()
[ -z "${SITE_BASE_URL:-}" ] || settings+=("-DSITE_BASE_URL=$SITE_BASE_URL")
[ -z "${CONTACT_GROUP_NUMBER:-}" ] || settings+=("-DCONTACT_GROUP_NUMBER=$CONTACT_GROUP_NUMBER")
cmake -S . -B build -G Ninja -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF "${settings[@]}" >/dev/null
cmake --build build --target novel-collector -j "$(nproc)"
exec ./build/src/app/novel-collector
