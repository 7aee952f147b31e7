#!/usr/bin/env bash
# The real brindlemark.exe under Wine on the test run's X display, used as a person would with
# xdotool: Menu, Open through the real open-file dialog, typing straight into slot 1, a team
# picked with the keyboard, a typed identifier, stray releases over Save (of the mouse and of
# Space) that must not save, a click on Save, the "Ready!!!" box, a Save refused on a text and
# typed over, and a read-only Open that takes no input. Then the bytes on disk, and a screenshot kept as an artifact whose
# pixels are checked where the look is known.
# Usage: editor_e2e.sh EXE GAME_WRITER SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game_writer="$2"
screenshot="$3"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" e2e
source "$root/tests/e2e/rounded_face.sh"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot" >&2
  exit 1
}

# The game file: a Windows program of the game's size with slots 999, 999 (no team), 327, 192.
game="$work/pes2012.exe"
write_game "$game" 999 999 327 192
length=$(stat -c %s "$game")
cp "$game" "$work/original.exe"
wine_path="Z:${game//\//\\}"

mkdir -p "$(dirname "$screenshot")"
start_app "$exe" '^Brindlemark by Olvaster$'
main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
# With no window manager the X window is the menu bar and the client area (491 x 210 at 96 dpi).
left=$X
client_top=$((Y + HEIGHT - 210))
[ "$WIDTH" -eq 491 ] || fail "the window is $WIDTH pixels wide, not 491"

# Pixels of the client area on the screen: "R,G,B".
pixel() {
  import -window root "$work/now.png"
  convert "$work/now.png" -crop "1x1+$((left + $1))+$((client_top + $2))" +repage \
    -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}
# The Save button shows a black caption only when it is enabled.
save_enabled() {
  import -window root "$work/now.png"
  local darkest
  darkest=$(convert "$work/now.png" -crop "289x25+$((left + 8))+$((client_top + 176))" +repage \
    -colorspace gray -format '%[fx:int(255*minima)]' info:)
  [ "$darkest" -lt 60 ]
}
is_light_grey() {
  local r g b; IFS=, read -r r g b <<<"$1"
  [ "$r" -gt 200 ] && [ $((r - g)) -le 8 ] && [ $((g - r)) -le 8 ] && [ $((r - b)) -le 8 ]
}
face_painted() { is_light_grey "$(pixel 300 100)"; }
# The screen has settled when two screenshots in a row are the same.
settled() {
  import -window root "$work/a.png"
  sleep 0.1
  import -window root "$work/b.png"
  cmp -s "$work/a.png" "$work/b.png"
}
wait_for "the window to be painted" face_painted
wait_for "the first paint to finish" settled
save_enabled && fail "Save is enabled before a file was opened"

# The Save button's rounded face (289 x 25 at 8,176), checked on one screenshot: its twelve cut
# corner pixels show the window behind; the rest is the face's look, shaded from the face
# colour of the window (Save's BackColor is the same system colour).
save_pixel() { bm_pixel "$work/now.png" $((left + 8 + $1)) $((client_top + 176 + $2)); }
corners_show_window() {
  local x y
  while read -r x y; do
    [ "$(save_pixel "$x" "$y")" = "$1" ] || fail "Save's corner pixel $x,$y is $(save_pixel "$x" "$y")"
  done < <(bm_cut_corners 289 25)
}
face=$(pixel 300 100)
e=$(bm_shift_colour "$face" 48)
corners_show_window "$face"
# Disabled: one flat fill, its frame and the four pixels inside the corners.
[ "$(save_pixel 10 12)" = "$(bm_shift_colour "$e" -24)" ] || fail "disabled Save's fill is $(save_pixel 10 12)"
[ "$(save_pixel 50 0)" = "$(bm_shift_colour "$e" -84)" ] || fail "disabled Save's frame is $(save_pixel 50 0)"
[ "$(save_pixel 1 23)" = "$(bm_shift_colour "$e" -72)" ] || fail "disabled Save's corner is $(save_pixel 1 23)"

# Before any Open the Save button takes no input: neither a click nor Space runs Save.
xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
xdotool key space
stays_absent "Save ran before a file was opened" '^Brindlemark$'

# The slot block on disk, as hexadecimal bytes.
block_on_disk() { od -A n -t x1 -j 18507796 -N 8 "$game" | tr -s ' ' | sed 's/^ //'; }
unchanged() { cmp -s "$work/original.exe" "$game"; }

# Menu, Open through the real dialog, with the path typed; EXTRA_KEYS before Return (the
# dialog's own keys, e.g. its read-only box).
open_game() {
  xdotool key F10
  xdotool key Down Return
  wait_for "the open-file dialog" visible_window '^pes2012.exe$'
  xdotool type --delay 10 "$wine_path"
  [ -z "${1:-}" ] || xdotool key "$1"
  xdotool key Return
  wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
}

# A click into the window makes it the active one; then F10, Down, Return: Menu, Open.
xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
open_game
wait_for "Save to be enabled after Open" save_enabled
visible_window '^pes2012.exe - Brindlemark by Olvaster$' >/dev/null ||
  fail "after Open the caption does not name the file"
# Enabled, neither focused nor hovered: the gradient, row i darkened by i, between the bevel
# lines; the dark frame with the same dark pixel inside each corner.
import -window root "$work/now.png"
corners_show_window "$face"
for row in 3 8 12 17 21; do
  [ "$(save_pixel 10 "$row")" = "$(bm_shift_colour "$e" -"$row")" ] ||
    fail "Save's gradient row $row is $(save_pixel 10 "$row")"
done
[ "$(save_pixel 50 0)" = "$(save_pixel 287 23)" ] && [ "$(save_pixel 50 0)" != "$face" ] ||
  fail "Save's frame is $(save_pixel 50 0), its corner pixel $(save_pixel 287 23)"

# The focus is in txt(0), its text selected: typing replaces slot 1's 999. Tab to Combo1, to
# txt(1), to Combo2; F4 opens its list, Down takes the first team, Return closes it. Then Tab to
# txt(2), whose text is selected on arrival, and type a number of no team.
xdotool type --delay 10 1254
xdotool key Tab Tab Tab F4
xdotool key Down Return
xdotool key Tab
xdotool type --delay 10 4321

# Releases over Save whose press it never saw write nothing: a press on the window beside Save
# dragged onto it, and the click that closes a dropped-down list, made over Save.
xdotool mousemove $((left + 300)) $((client_top + 188)) mousedown 1
xdotool mousemove $((left + 200)) $((client_top + 188))
xdotool mousemove $((left + 152)) $((client_top + 188)) mouseup 1
stays_absent "a press beside Save released on it ran Save" '^Brindlemark$'
unchanged || fail "a press beside Save released on it wrote the file"
# Tab to Combo3 and drop its list: it covers Save from x 64 to 281, so click Save at x 30.
xdotool key Tab F4
xdotool mousemove $((left + 30)) $((client_top + 188)) click 1
stays_absent "the click that closed a list over Save ran Save" '^Brindlemark$'
unchanged || fail "the click that closed a list over Save wrote the file"

xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
wait_for "the Ready!!! box" visible_window '^Brindlemark$'

# slot 1: 1254 (typed), slot 2: 100 (MANCHESTER UNITED, the first team), slot 3: 4321, slot 4
# as it was.
block=$(block_on_disk)
[ "$block" = "e6 04 64 00 e1 10 c0 00" ] || fail "slot block on disk is [$block]"
[ "$(stat -c %s "$game")" -eq "$length" ] || fail "the file changed its length"
# cmp -l lists every differing byte by its 1-based offset: all must lie in the block.
while read -r offset _; do
  if [ "$offset" -lt 18507797 ] || [ "$offset" -gt 18507804 ]; then
    fail "byte at offset $((offset - 1)) changed outside the slot block"
  fi
done < <(cmp -l "$work/original.exe" "$game" || true)

xdotool key Return
wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'
# One click, one Save: no second box follows.
stays_absent "one click on Save ran it twice" '^Brindlemark$'

# A double click on Save: the control raises Click for both presses (checked without a message
# box by the host's window tests), but here the first Click's Save puts up its modal box, which
# disables frmMain; Wine drops the second press when it reaches the disabled window, so only one
# Save runs unless the second press was taken before the box came up. Windows may do either, by
# the same race. What both do: one or two Saves, each with its own box, and the right bytes.
xdotool mousemove $((left + 152)) $((client_top + 188)) click --repeat 2 --delay 80 1
boxes=0
for round in 1 2; do
  for i in $(seq 30); do
    if visible_window '^Brindlemark$' >/dev/null 2>&1; then break; fi
    sleep 0.1
  done
  visible_window '^Brindlemark$' >/dev/null 2>&1 || break
  boxes=$((boxes + 1))
  xdotool key Return
  wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'
done
echo "double click: $boxes Ready!!! boxes"
[ "$boxes" -ge 1 ] && [ "$boxes" -le 2 ] || fail "a double click on Save showed $boxes Ready!!! boxes"
block=$(block_on_disk)
[ "$block" = "e6 04 64 00 e1 10 c0 00" ] || fail "slot block after the double click is [$block]"

# The pointer over Save shows the hover ring (over the focus ring, since the click left the
# focus there); moved away, the focus ring. Tab takes the focus to txt(0) and the ring away;
# Shift+Tab brings both back, and Space presses Save.
save_ring() { import -window root "$work/now.png"; [ "$(save_pixel 1 12)" = "$1" ]; }
xdotool mousemove $((left + 160)) $((client_top + 190))
wait_for "the hover ring on Save" save_ring "$BM_HOVER_RING"
xdotool mousemove $((left + 300)) $((client_top + 100))
wait_for "the focus ring on Save" save_ring "$BM_FOCUS_RING"
xdotool key Tab
wait_for "the focus ring to leave Save" save_ring "$(bm_shift_colour "$e" -5)"
xdotool key shift+Tab
wait_for "the focus ring after Shift+Tab" save_ring "$BM_FOCUS_RING"
xdotool key space
wait_for "the Ready!!! box after Space on Save" visible_window '^Brindlemark$'
xdotool key Return
wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'

# Space held down in txt(3), the focus taken to Save with Tab twice, Space let go there: Save
# never saw that press, so its release is not a click (as a mouse release without its press).
cp "$game" "$work/saved.exe"
xdotool key shift+Tab shift+Tab
xdotool keydown space
xdotool key Tab Tab
xdotool keyup space
stays_absent "a Space pressed in txt(3) and released on Save ran Save" '^Brindlemark$'
cmp -s "$work/saved.exe" "$game" || fail "a Space pressed in txt(3) and released on Save wrote the file"

# A Save that fails on a text leaves the focus in that box, its text selected: Shift+Tab twice
# to txt(3), type a text that is no number, Tab twice back to Save, Space. The report comes up
# and nothing is written; once it is closed, typing replaces the text that failed.
cp "$game" "$work/saved.exe"
xdotool key shift+Tab shift+Tab
xdotool type --delay 10 abc
xdotool key Tab Tab space
wait_for "the report of the text that failed" visible_window '^Brindlemark$'
cmp -s "$work/saved.exe" "$game" || fail "a Save that failed on a text wrote the file"
xdotool key Return
wait_for "the report to close" no_visible_window '^Brindlemark$'
xdotool type --delay 10 777
xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
wait_for "the Ready!!! box after typing over the failed text" visible_window '^Brindlemark$'
block=$(block_on_disk)
[ "$block" = "e6 04 64 00 e1 10 09 03" ] || fail "slot block after typing over abc is [$block]"
xdotool key Return
wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'

# Open again with the dialog's "Open as read-only" ticked (Alt+R): the values show, but the boxes
# take no typing and Save no click; nothing is written.
cp "$game" "$work/saved.exe"
open_game alt+r
wait_for "the caption of a read-only Open" \
  visible_window '^pes2012.exe \(read-only\) - Brindlemark by Olvaster$'
xdotool type --delay 10 555
xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
stays_absent "Save ran after a read-only Open" '^Brindlemark$'
cmp -s "$work/saved.exe" "$game" || fail "Save after a read-only Open wrote the file"

wait_for "the window to repaint where the box was" settled
import -window root "$screenshot"
echo "screenshot: $screenshot"
# Outside the window: the bare X root. Between the frames and Image1: the window's face.
# Inside Image1 (at 304,16, 185 x 183): the greens of the grass around the pitch and on it.
is_green() { local r g b; IFS=, read -r r g b <<<"$1"; [ $((g - r)) -gt 40 ] && [ $((g - b)) -gt 40 ]; }
face=$(pixel 300 100)
is_light_grey "$face" || fail "window face at 300,100 is $face"
for point in "334 36" "364 76" "434 76" "396 181"; do
  read -r x y <<<"$point"
  colour=$(pixel "$x" "$y")
  is_green "$colour" || fail "Image1 at $x,$y is $colour, not the picture's green"
done
outside=$(convert "$screenshot" -crop 1x1+2+2 +repage -format '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]' info:)
[ "$outside" = "0,0,0" ] || fail "the screen outside the window is $outside"
echo "PASS"
