#!/usr/bin/env bash
# brindlemark-gallery under Wine on the test run's X display, used with xdotool: a click on the
# rounded "Enabled" button takes the focus and names the click at the bottom, the pointer then
# rests on the rounded "BEVEL 2" button, Tab and Shift+Tab move the focus ring. The looks are
# checked on the screen where they are defined, and the window's screenshot is kept: it is the
# picture of the control in the README.
# Usage: gallery_e2e.sh EXE SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
screenshot="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" gallery
source "$root/tests/e2e/rounded_face.sh"

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null &&
    cp "$work/failure.png" "${screenshot%.png}-failure.png" &&
    echo "screen at the failure: ${screenshot%.png}-failure.png" >&2
  exit 1
}

mkdir -p "$(dirname "$screenshot")"
start_app "$exe" '^Button_XP gallery$'
gallery="$(visible_window '^Button_XP gallery$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$gallery")"
# With no window manager the X window is the client area (842 x 260 at 96 dpi).
[ "$WIDTH" -eq 842 ] || fail "the window is $WIDTH pixels wide, not 842"
left=$X
top=$((Y + HEIGHT - 260))

# The grid: the button of look L (0 Enabled, 1 Disabled, 2 Picture, 3 BEVEL 2, 4 See-through,
# 5 Default) in ButtonStyle S is 112 x 30 at client (110 + 122 L, 30 + 40 S).
bx() { echo $((110 + 122 * $1)); }
by() { echo $((30 + 40 * $1)); }

shot() { import -window root "$work/now.png"; }
# colour X Y: "R,G,B" of a client pixel in the last shot.
colour() { bm_pixel "$work/now.png" $((left + $1)) $((top + $2)); }
# at LOOK STYLE X Y: the colour of pixel (X, Y) of that button.
at() { colour $(($(bx "$1") + $3)) $(($(by "$2") + $4)); }
# The window's background stripes, 20 pixels each, light first.
stripe() { if [ $((($1 / 20) % 2)) -eq 0 ]; then echo 214,234,200; else echo 190,220,172; fi; }
# expect WHAT ACTUAL WANTED
expect() { [ "$2" = "$3" ] || fail "$1 is $2, not $3"; }
settled() {
  import -window root "$work/a.png"
  sleep 0.1
  import -window root "$work/b.png"
  cmp -s "$work/a.png" "$work/b.png"
}
rounded_painted() { shot; [ "$(at 0 3 2 0)" != "$(stripe "$(by 3)")" ]; }
wait_for "the buttons to be painted" rounded_painted
wait_for "the first paint to finish" settled
shot
cp "$work/now.png" "$work/before.png"

# The rounded buttons' twelve cut corner pixels show the window's stripes behind them; the
# frame starts right beside them.
for look in 0 1 3; do
  y0=$(by 3)
  while read -r x y; do
    expect "rounded button $look at $x,$y" "$(at "$look" 3 "$x" "$y")" "$(stripe $((y0 + y)))"
  done < <(bm_cut_corners 112 30)
  [ "$(at "$look" 3 2 0)" != "$(stripe "$y0")" ] || fail "rounded button $look has no frame"
done

# The face colour is the clear of the classic button (ButtonStyle 0, "Enabled", away from its
# caption); the disabled rounded button is painted from it.
face="$(at 0 0 8 15)"
e="$(bm_shift_colour "$face" 48)"
expect "the disabled rounded button's face" "$(at 1 3 8 15)" "$(bm_shift_colour "$e" -24)"
expect "the disabled rounded button's frame" "$(at 1 3 50 0)" "$(bm_shift_colour "$e" -84)"
expect "the disabled rounded button's corner pixel" "$(at 1 3 1 1)" "$(bm_shift_colour "$e" -72)"
# The see-through classic button shows the stripes inside its edge.
expect "the see-through button" "$(at 4 0 8 5)" "$(stripe $(($(by 0) + 5)))"
expect "the see-through button" "$(at 4 0 8 12)" "$(stripe $(($(by 0) + 12)))"

# A click on the rounded "Enabled" button takes the focus: its focus ring once the pointer has
# moved on to the rounded "BEVEL 2" button, which shows the hover ring.
xdotool mousemove $((left + $(bx 0) + 20)) $((top + $(by 3) + 15)) click 1
xdotool mousemove $((left + $(bx 3) + 20)) $((top + $(by 3) + 15))
focus_ring_on() { shot; [ "$(at "$1" 3 1 12)" = "$BM_FOCUS_RING" ]; }
hover_ring_on() { shot; [ "$(at "$1" 3 1 12)" = "$BM_HOVER_RING" ]; }
wait_for "the focus ring on the clicked button" focus_ring_on 0
wait_for "the hover ring under the pointer" hover_ring_on 3
expect "the focus ring's top line" "$(at 0 3 50 1)" "205,235,255"
expect "the hover ring's top line" "$(at 3 3 50 1)" "255,243,104"
# The click is named in the status line at the bottom.
status_changed() {
  shot
  ! cmp -s <(convert "$work/before.png" -crop "600x30+$((left + 10))+$((top + 230))" +repage rgb:-) \
           <(convert "$work/now.png" -crop "600x30+$((left + 10))+$((top + 230))" +repage rgb:-)
}
wait_for "the click to be named" status_changed

# Tab moves the focus ring on to the rounded "Picture" button; Shift+Tab brings it back.
xdotool key Tab
wait_for "the focus ring after Tab" focus_ring_on 2
shot
[ "$(at 0 3 1 12)" != "$BM_FOCUS_RING" ] || fail "the focus ring stayed after Tab"
xdotool key shift+Tab
wait_for "the focus ring after Shift+Tab" focus_ring_on 0

wait_for "the screen to settle" settled
import -window root "$work/now.png"
convert "$work/now.png" -crop "${WIDTH}x260+${left}+${top}" +repage "$screenshot"
echo "screenshot: $screenshot"
echo "PASS"
