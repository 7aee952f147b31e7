#!/usr/bin/env bash
# Prints the benchmark figures, ours beside the anchor with the ratio:
#   the sizes of brindlemark.exe and brindlemark-slots.exe (the shipped build, build/package);
#   start-up and peak memory of brindlemark.exe against a bare Win32 window with a menu
#     (bench/bare_window.cpp), under Wine on a private Xvfb display;
#   `brindlemark-slots set` of the release build as a process against `dd conv=notrunc,fsync`.
#   scripts/bench.sh [--runs N]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
runs=()
if [ "${1:-}" = "--runs" ] && [ -n "${2:-}" ]; then runs=(--runs "$2"); fi
source scripts/deps.sh
source scripts/xvfb.sh
bm_install_packages

echo "== building the shipped Windows programs and the Windows benchmark (build/package)"
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
echo "== building the release tool and its benchmark (build/release)"
cmake --preset release >/dev/null
cmake --build --preset release --target brindlemark-slots cli_set_bench >/dev/null

# A prefix of the benchmark's own, apart from the tests' one.
export WINEPREFIX="$root/build/wineprefix-bench"
source cmake/wine-env.sh
cleanup() { bm_wine_stop; bm_stop_xvfb; }
trap cleanup EXIT
bm_start_xvfb
bm_wine_boot
windows_path() { echo "Z:${1//\//\\}"; }
echo "== start-up, memory and size under Wine (display $DISPLAY)"
wine "build/package/bench/startup_bench.exe" "${runs[@]}" \
  "$(windows_path "$root/build/package/app/brindlemark.exe")" \
  "$(windows_path "$root/build/package/bench/bare_window.exe")" \
  "$(windows_path "$root/build/package/tools/brindlemark-slots.exe")" </dev/null
echo "== the command-line tool"
build/release/bench/cli_set_bench "${runs[@]}" build/release/tools/brindlemark-slots
