# Sourced after scripts/xvfb.sh and cmake/wine-env.sh (prefix ready):
# bm_show_or_screenshot WHAT EXE WINDOW SCREENSHOT starts the Windows program under Wine from its
# own folder (so that .\resources\ beside it is found). On an X display it runs until its window
# is closed; with none it runs on a private Xvfb display until its window WINDOW (a name
# pattern) is painted, saves a screenshot of that window to SCREENSHOT, and stops it again.
bm_show_or_screenshot() {
  local what="$1" exe="$2" window_name="$3" screenshot="$4"
  local exe_dir
  exe_dir="$(dirname "$exe")"
  if [ -n "${DISPLAY:-}" ]; then
    echo "== starting the $what on $DISPLAY; close its window to end"
    cd "$exe_dir"
    exec wine "$exe"
  fi

  echo "There is no X display (DISPLAY is not set), so the $what cannot be shown here."
  echo "Running it on a private Xvfb display instead, to take a screenshot of it."
  mkdir -p "$(dirname "$screenshot")"
  bm_shown_pid=""
  trap '_bm_show_cleanup' EXIT
  bm_start_xvfb
  (cd "$exe_dir" && exec wine "$exe" </dev/null >/dev/null 2>&1) &
  bm_shown_pid=$!

  local window="" _
  for _ in $(seq 300); do
    window="$(xdotool search --onlyvisible --name "$window_name" 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    if ! kill -0 "$bm_shown_pid" 2>/dev/null; then
      echo "the $what ended before its window appeared" >&2
      exit 1
    fi
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "the $what's window did not appear within 30 seconds" >&2
    exit 1
  fi
  # Let the first paint finish: a window not yet painted is black; then wait until two
  # screenshots in a row are the same.
  local X Y WIDTH HEIGHT SCREEN previous="" current brightness
  eval "$(xdotool getwindowgeometry --shell "$window")"
  for _ in $(seq 100); do
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$screenshot"
    current="$(md5sum <"$screenshot")"
    brightness="$(convert "$screenshot" -colorspace gray -format '%[fx:int(100*mean)]' info:)"
    [ "$brightness" -gt 30 ] && [ "$current" = "$previous" ] && break
    previous="$current"
    sleep 0.1
  done
  echo "The $what started and showed its window; screenshot saved to:"
  echo "  $screenshot"
  echo "Stopping the $what."
}

_bm_show_cleanup() {
  if [ -n "${bm_shown_pid:-}" ] && kill -0 "$bm_shown_pid" 2>/dev/null; then
    kill "$bm_shown_pid" 2>/dev/null || true
    wait "$bm_shown_pid" 2>/dev/null || true
  fi
  bm_stop_xvfb
}
