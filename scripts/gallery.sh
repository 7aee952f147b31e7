#!/usr/bin/env bash
# Builds brindlemark-gallery.exe (Button_XP in its five styles and its looks, live) and starts it
# under Wine on DISPLAY. With no X display it runs it on a private Xvfb display instead, saves a
# screenshot of its window to build/screenshots/gallery.png and stops it again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
source scripts/xvfb.sh
bm_install_packages

cmake --preset windows >/dev/null
cmake --build --preset windows --target brindlemark-gallery
exe="$root/build/windows/gallery/brindlemark-gallery.exe"
source cmake/wine-env.sh
bm_wine_prefix_ready

if [ -n "${DISPLAY:-}" ]; then
  echo "== starting the gallery on $DISPLAY; close its window to end"
  exec wine "$exe"
fi

echo "There is no X display (DISPLAY is not set): running the gallery on a private Xvfb display"
echo "to take a screenshot of it."
screenshot="$root/build/screenshots/gallery.png"
mkdir -p "$(dirname "$screenshot")"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  bm_stop_xvfb
}
trap cleanup EXIT
bm_start_xvfb
wine "$exe" </dev/null >/dev/null 2>&1 &
app_pid=$!
window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Button_XP gallery$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  kill -0 "$app_pid" 2>/dev/null || { echo "the gallery ended before its window appeared" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "the gallery's window did not appear within 30 seconds" >&2; exit 1; }
# Painted once it is no longer black and two screenshots in a row are the same.
eval "$(xdotool getwindowgeometry --shell "$window")"
previous=""
for _ in $(seq 100); do
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot"
  current="$(md5sum <"$screenshot")"
  brightness="$(convert "$screenshot" -colorspace gray -format '%[fx:int(100*mean)]' info:)"
  [ "$brightness" -gt 30 ] && [ "$current" = "$previous" ] && break
  previous="$current"
  sleep 0.1
done
echo "screenshot: $screenshot"
