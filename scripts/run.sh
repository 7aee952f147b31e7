#!/usr/bin/env bash
# Builds brindlemark.exe (the Windows build) and starts it under Wine from its own folder, so
# that .\resources\ beside it is found. With no X display it says so, runs the editor on a
# private Xvfb display instead, saves a screenshot of its window and stops it again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
source scripts/xvfb.sh
source scripts/show.sh
bm_install_packages

echo "== building brindlemark.exe (Windows build, mingw-w64)"
cmake --preset windows >/dev/null
cmake --build --preset windows --target brindlemark
exe="$root/build/windows/app/brindlemark.exe"
exe_dir="$(dirname "$exe")"
echo "built: $exe (its sounds are in $exe_dir/resources/)"

source cmake/wine-env.sh
echo "== preparing Wine (the first time takes a few seconds)"
bm_wine_prefix_ready

bm_show_or_screenshot editor "$exe" '^Brindlemark by Olvaster$' \
  "$root/build/screenshots/editor.png"
