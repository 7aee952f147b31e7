#!/usr/bin/env bash
# Builds both builds and runs every test tier: portable tests natively under ASan/UBSan, bounded
# fuzz runs, then the Windows build's tests under Wine and Xvfb (unit, window and end-to-end).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
source scripts/xvfb.sh
bm_install_packages

echo "== native build and portable tests (AddressSanitizer, UBSan)"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

echo "== fuzz targets, bounded runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

echo "== Windows build, tests under Wine and Xvfb"
cmake --preset windows >/dev/null
cmake --build --preset windows
source cmake/wine-env.sh
cleanup() { bm_wine_stop; bm_stop_xvfb; }
trap cleanup EXIT
bm_start_xvfb
bm_wine_boot
ctest --preset windows
