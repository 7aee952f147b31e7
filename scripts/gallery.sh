#!/usr/bin/env bash
# Builds brindlemark-gallery.exe (Button_XP in its five styles and its looks, live) and starts it
# under Wine on DISPLAY. With no X display it runs it on a private Xvfb display instead, saves a
# screenshot of its window to build/screenshots/gallery.png and stops it again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
source scripts/xvfb.sh
source scripts/show.sh
bm_install_packages

cmake --preset windows >/dev/null
cmake --build --preset windows --target brindlemark-gallery
exe="$root/build/windows/gallery/brindlemark-gallery.exe"
source cmake/wine-env.sh
bm_wine_prefix_ready

bm_show_or_screenshot gallery "$exe" '^Button_XP gallery$' \
  "$root/build/screenshots/gallery.png"
