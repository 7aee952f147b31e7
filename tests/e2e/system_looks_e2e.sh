#!/usr/bin/env bash
# The real brindlemark.exe with the system's text made larger (24 px, as Windows' "make text
# bigger" does) and at 144 dpi, under Wine on the test run's X display: the window grows with
# the text and stays on the screen, the disabled frames' captions are grey until an Open through
# the real open-file dialog enables them, and a click on Save after that Open (which moved the
# current folder to the game's) plays the exe's own resources\click.wav. A screenshot of each is
# kept as an artifact.
# The settings are changed in a Wine prefix of this script's own, beside the lane's, so that no
# other test meets them: the text size lives only as long as that prefix's session, which ends
# with the script, and the DPI (the prefix's LogPixels) is set at each run.
# Usage: system_looks_e2e.sh EXE SYSTEM_TEXT_SIZE_EXE WRITE_GAME_PROGRAM_EXE TEXT_SCREENSHOT
#        DPI_SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
text_size="$2"
game_writer="$3"
text_screenshot="$4"
dpi_screenshot="$5"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" looks
source "$root/tests/e2e/rounded_face.sh"

export WINEPREFIX="${WINEPREFIX}-looks"
if ! bm_wine_prefix_ready; then
  echo "FAIL: the Wine prefix $WINEPREFIX could not be prepared" >&2
  exit 1
fi
bm_looks_cleanup() {
  bm_driver_cleanup
  wineserver -k >/dev/null 2>&1 || true
}
trap bm_looks_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  import -window root "${text_screenshot%.png}-failure.png" 2>/dev/null &&
    echo "screen at the failure: ${text_screenshot%.png}-failure.png" >&2
  exit 1
}

# A fresh session of the prefix: no text size left from before, the DPI as given.
new_session() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w 2>/dev/null || true
  bm_wine_boot 5
  if [ "$1" -eq 96 ]; then
    wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f </dev/null >/dev/null 2>&1 || true
  else
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f \
      </dev/null >/dev/null 2>&1 || fail "LogPixels could not be set to $1"
  fi
}

stop_app() {
  xdotool windowclose "$main" 2>/dev/null || true
  for i in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

settled() {
  import -window root "$work/a.png"
  sleep 0.1
  import -window root "$work/b.png"
  cmp -s "$work/a.png" "$work/b.png"
}
# The editor's window; with no window manager the X window is the menu bar and the client area.
find_window() {
  main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  left=$X
  # The client area is 7365 x 3150 twips: its height from its width.
  client_height=$(( (WIDTH * 3150 + 3682) / 7365 ))
  client_top=$((Y + HEIGHT - client_height))
  # Between the frames and Image1 (4500 twips across): the window's face.
  face_x=$((left + WIDTH * 4500 / 7365))
  face_y=$((client_top + client_height / 2))
}
painted() {
  import -window root "$work/now.png"
  local r g b
  IFS=, read -r r g b <<<"$(bm_pixel "$work/now.png" "$face_x" "$face_y")"
  [ "$r" -gt 200 ] && [ "$r" = "$g" ] && [ "$g" = "$b" ]
}
# Black pixels of the client area left of Image1 (frames, boxes, lists, Save): the frames'
# captions show black only once they are enabled; the disabled boxes, lists and Save have none.
black_pixels() {
  convert "$work/now.png" -crop "$((face_x - left))x${client_height}+${left}+${client_top}" \
    +repage -fill white +opaque black -fill black -opaque black \
    -format '%[fx:int(w*h*(1-mean)+.5)]' info:
}
keep_window() {
  wait_for "the screen to settle" settled
  import -window root "$work/now.png"
  convert "$work/now.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
  echo "screenshot: $1"
}

game="$work/pes2012.exe"
# MANCHESTER UNITED, SANTOS, S.S.C. NAPOLI, FC PORTO.
write_game "$game" 100 1254 327 192
wine_path="Z:${game//\//\\}"
mkdir -p "$(dirname "$text_screenshot")" "$(dirname "$dpi_screenshot")"

# --- 24-pixel text at 96 dpi: the trace of the sound calls says which file a click opened.
new_session 96
wine_client "$work/size.out" "$work/size.err" "$text_size" 24 ||
  fail "the text size could not be set: $(cat "$work/size.err")"
export WINEDEBUG=-all,+winmm
start_app "$exe" '^Brindlemark by Olvaster$'
export WINEDEBUG=-all
find_window
echo "at 24 px text: window $WIDTH x $HEIGHT at $X,$Y"
# 491 pixels wide at 96 dpi with the design's text; grown by the text (24 / 11), and held to
# the 1024-pixel screen.
[ "$WIDTH" -gt 900 ] || fail "the window is $WIDTH pixels wide: it did not grow with the text"
[ "$X" -ge 0 ] && [ $((X + WIDTH)) -le 1024 ] && [ "$Y" -ge 0 ] && [ $((Y + HEIGHT)) -le 768 ] ||
  fail "the window ($WIDTH x $HEIGHT at $X,$Y) reaches out of the 1024 x 768 screen"
wait_for "the window to be painted" painted
wait_for "the first paint to finish" settled
import -window root "$work/now.png"
[ "$(black_pixels)" -eq 0 ] ||
  fail "$(black_pixels) black pixels before Open: a disabled caption looks enabled"

# Menu, Open through the real dialog; the frames' captions turn black.
xdotool mousemove "$face_x" "$face_y" click 1
xdotool key F10
xdotool key Down Return
wait_for "the open-file dialog" visible_window '^pes2012.exe$'
xdotool type --delay 10 "$wine_path"
xdotool key Return
wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
captions_enabled() { import -window root "$work/now.png"; [ "$(black_pixels)" -gt 100 ]; }
wait_for "the frames' captions to look enabled" captions_enabled

# Save, clicked in its middle (2287, 2827 twips in the client area).
xdotool mousemove $((left + WIDTH * 2287 / 7365)) $((client_top + client_height * 2827 / 3150)) \
  click 1
wait_for "the Ready!!! box" visible_window '^Brindlemark$'
xdotool key Return
wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'
# Wine's sound trace: the name played, and the wave file's first chunk read from it.
sound_line="$( (grep -a 'proc_PlaySound SoundName=' "$work/app.log" || true) | head -1 | tr -d '\r')"
echo "click sound: ${sound_line#*SoundName=}"
exe_folder="Z:$(dirname "$exe" | sed 's|/|\\\\|g')"
case "$sound_line" in
  *"SoundName=L\"${exe_folder}\\\\.\\\\resources\\\\click.wav\""*) ;;
  *) fail "the click played \"${sound_line#*SoundName=}\", not the exe's resources\\click.wav" ;;
esac
grep -aq 'ParentChunk ckid=RIFF fccType=WAVE' "$work/app.log" ||
  fail "the click sound was not found: $(grep -a 'winmm\|mmio' "$work/app.log" | head -5)"
keep_window "$text_screenshot"
stop_app

# --- 144 dpi with the design's text: 1.5 times the 96-dpi window, captions grey before Open.
new_session 144
start_app "$exe" '^Brindlemark by Olvaster$'
find_window
echo "at 144 dpi: window $WIDTH x $HEIGHT at $X,$Y"
[ "$WIDTH" -eq 737 ] || fail "the window is $WIDTH pixels wide at 144 dpi, not 737 (1.5 x 491)"
wait_for "the window to be painted" painted
wait_for "the first paint to finish" settled
import -window root "$work/now.png"
[ "$(black_pixels)" -eq 0 ] || fail "$(black_pixels) black pixels at 144 dpi before Open"
keep_window "$dpi_screenshot"
stop_app
new_session 96
echo "PASS"
