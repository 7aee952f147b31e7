#!/usr/bin/env bash
# Builds and runs brindlemark-repaint-bench (bench/repaint_bench.cpp) under Wine: the cost of
# Button_XP's Refresh in every style, state and picture against the system's push button and
# image buttons of the same size, caption, font, picture and state, style 3 by size, and the GDI
# objects of a control's whole life; each goal as met or not. Uses the X display in DISPLAY, or
# a private Xvfb display when there is none. Arguments go to the program (--repaints N). A
# benchmark, not a test: it prints figures and fails only when it cannot run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
source scripts/xvfb.sh
bm_install_packages

cmake --preset windows >/dev/null
cmake --build --preset windows --target brindlemark-repaint-bench
source cmake/wine-env.sh
if [ -z "${DISPLAY:-}" ]; then
  trap bm_stop_xvfb EXIT
  bm_start_xvfb
fi
bm_wine_boot
wine build/windows/bench/brindlemark-repaint-bench.exe "$@"
