#!/usr/bin/env bash
# Builds brindlemark.exe (the Windows build) and starts it under Wine from its own folder, so
# that .\resources\ beside it is found. With no X display it says so, runs the editor on a
# private Xvfb display instead, saves a screenshot of its window and stops it again.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
source scripts/xvfb.sh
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

if [ -n "${DISPLAY:-}" ]; then
  echo "== starting the editor on $DISPLAY; close its window to end"
  cd "$exe_dir"
  exec wine "$exe"
fi

echo "There is no X display (DISPLAY is not set), so the editor cannot be shown here."
echo "Running it on a private Xvfb display instead, to take a screenshot of it."
screenshot="$root/build/screenshots/editor.png"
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
(cd "$exe_dir" && exec wine "$exe" </dev/null >/dev/null 2>&1) &
app_pid=$!

window=""
for _ in $(seq 300); do
  window="$(xdotool search --onlyvisible --name '^Brindlemark by Olvaster$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "the editor ended before its window appeared" >&2
    exit 1
  fi
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "the editor's window did not appear within 30 seconds" >&2
  exit 1
fi
# Let the first paint finish: a window not yet painted is black; then wait until two
# screenshots in a row are the same.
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
echo "The editor started and showed its window; screenshot saved to:"
echo "  $screenshot"
echo "Stopping the editor."
