#!/usr/bin/env bash
# Prints the benchmark figures, ours beside the anchors with the ratios, then every goal as met
# or not, with the date and the machine's load (/proc/loadavg) at the start and the end:
#   the sizes of brindlemark.exe and brindlemark-slots.exe (the shipped build, build/package);
#   start-up and peak memory of brindlemark.exe against the controls window (the controls the
#     editor's window must have, made the plain way: bench/controls_window.cpp) and a bare Win32
#     window with a menu (bench/bare_window.cpp), under Wine on a private Xvfb display;
#   Button_XP's repaint against the system's buttons (bench/repaint_bench.cpp, as
#     scripts/repaint-bench.sh runs it);
#   the team lists at 4,096 teams: read, the four lists filled, a drop-down, the lookups, a team
#     found key by key as it is typed into a list (bench/team_lists_bench.cpp);
#   Menu, History on a journal of 4 MiB until its window is painted (bench/history_bench.cpp);
#   the editor's Save to "Ready!!!", Undo Save and Reload with a journal at its bound (2 MiB)
#     against an empty journal (bench/save_bench.cpp);
#   `brindlemark-slots set` of the release build as a process against `dd conv=notrunc,fsync`.
#   scripts/bench.sh [--runs N] [--repaints N]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
runs=()
repaints=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=(--runs "${2:?--runs needs a number}"); shift 2 ;;
    --repaints) repaints=(--repaints "${2:?--repaints needs a number}"); shift 2 ;;
    *) echo "usage: scripts/bench.sh [--runs N] [--repaints N]" >&2; exit 2 ;;
  esac
done
source scripts/deps.sh
source scripts/xvfb.sh
bm_install_packages

echo "== building the shipped Windows programs and the Windows benchmarks (build/package)"
cmake --preset package >/dev/null
cmake --build --preset package >/dev/null
echo "== building the release tool and its benchmark (build/release)"
cmake --preset release >/dev/null
cmake --build --preset release --target brindlemark-slots cli_set_bench >/dev/null

# A prefix of the benchmarks' own, apart from the tests' one.
export WINEPREFIX="$root/build/wineprefix-bench"
source cmake/wine-env.sh
cleanup() { bm_wine_stop; bm_stop_xvfb; }
trap cleanup EXIT
bm_start_xvfb
bm_wine_boot
windows_path() { echo "Z:${1//\//\\}"; }
results="$(mktemp)"
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
echo "== start-up, memory and size under Wine (display $DISPLAY)"
wine "build/package/bench/startup_bench.exe" "${runs[@]}" \
  "$(windows_path "$root/build/package/app/brindlemark.exe")" \
  "$(windows_path "$root/build/package/bench/controls_window.exe")" \
  "$(windows_path "$root/build/package/bench/bare_window.exe")" \
  "$(windows_path "$root/build/package/tools/brindlemark-slots.exe")" </dev/null | tr -d '\r' |
  tee -a "$results"
echo "== load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== Button_XP's repaint under Wine"
wine "build/package/bench/brindlemark-repaint-bench.exe" "${repaints[@]}" </dev/null | tr -d '\r' |
  tee -a "$results"
echo "== load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== the team lists at 4,096 teams under Wine"
wine "build/package/bench/team_lists_bench.exe" </dev/null | tr -d '\r' | tee -a "$results"
echo "== load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== Menu, History on a journal of 4 MiB under Wine"
wine "build/package/bench/history_bench.exe" </dev/null | tr -d '\r' | tee -a "$results"
echo "== load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== Save, Undo Save and Reload in the editor with a journal at its bound and an empty one, under Wine"
wine "build/package/bench/save_bench.exe" "${runs[@]}" \
  "$(windows_path "$root/build/package/app/brindlemark.exe")" </dev/null | tr -d '\r' |
  tee -a "$results"
echo "== load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== the command-line tool"
build/release/bench/cli_set_bench "${runs[@]}" build/release/tools/brindlemark-slots |
  tee -a "$results"
echo "== goals ($(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg))"
grep '^goal ' "$results" | sed 's/^goal /  /'
rm -f "$results"
