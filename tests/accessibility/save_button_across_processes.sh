#!/usr/bin/env bash
# A screen reader's view of the running editor: a second process (read_save_button.exe) finds
# the Save button by its window text and reads it through AccessibleObjectFromWindow before and
# after Open: role, name, states (unavailable, focusable, focused by Tab, pressed while Space is
# held), its rectangle on the screen, and the default action "Press", which saves once.
# Usage: save_button_across_processes.sh EXE CLIENT GAME_WRITER SCREENSHOT_ON_FAILURE
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
client="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
game_writer="$3"
screenshot="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" a11y
wait_seconds=30

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/read.txt" ] && { echo "last read:" >&2; cat "$work/read.txt" >&2; }
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot" >&2
  exit 1
}

# read_button [press]: the client's lines in $work/read.txt; fails when any call failed.
read_button() { wine_client "$work/read.txt" "$work/read.err" "$client" "$@"; }
# reads_as LINE: the Save button, read now, has this line.
reads_as() { read_button && grep -qxF "$1" "$work/read.txt"; }
expect_line() {
  grep -qxF "$1" "$work/read.txt" || fail "expected the line \"$1\""
}
slot1() { od -A n -t d2 -j 18507796 -N 2 "$game" | tr -d ' '; }

# The game file, as the end-to-end run makes it: slots 999, 121, 327, 192.
game="$work/pes2012.exe"
write_game "$game" 999 121 327 192
wine_path="Z:${game//\//\\}"

start_app "$exe" '^Brindlemark by Olvaster$'
main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
# With no window manager the X window is the menu bar and the client area (210 pixels high);
# the Save button sits at 8,176 of the client area, 289 x 25 (120, 2640, 4335 x 375 twips).
left=$X
client_top=$((Y + HEIGHT - 210))
location="location $((left + 8)) $((client_top + 176)) 289 25"

# Before Open: a push button named "Save", unavailable; its action does nothing.
wait_for "the Save button's accessible object" read_button
if ! read_button; then fail "the Save button cannot be read: $(cat "$work/read.err")"; fi
expect_line "role 43"
expect_line "name Save"
expect_line "state unavailable"
expect_line "$location"
expect_line "action Press"
read_button press || fail "press before Open: $(cat "$work/read.err")"
expect_line "press 0x80004005"
stays_absent "Press ran Save before a file was opened" '^Brindlemark$'

# Menu, Open (a click makes the window the active one; F10, Down, Return).
xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
xdotool key F10
xdotool key Down Return
wait_for "the open-file dialog" visible_window '^pes2012.exe$'
xdotool type --delay 10 "$wine_path"
xdotool key Return
wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
wait_for "Save to become focusable after Open" reads_as "state focusable"
expect_line "$location"

# Open leaves the focus in txt(0) with its text selected: a new identifier, then Shift+Tab
# wraps back to Save: focused.
xdotool type --delay 10 555
xdotool key shift+Tab
wait_for "Save to be focused" reads_as "state focusable focused"
# Held by Space: pressed. The release clicks and saves.
xdotool keydown space
wait_for "Save to read as pressed while Space is held" reads_as "state focusable focused pressed"
xdotool keyup space
wait_for "the Ready!!! box after Space" visible_window '^Brindlemark$'
[ "$(slot1)" = "555" ] || fail "slot 1 is $(slot1) after Space on Save, not 555"
xdotool key Return
wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'

# The default action from the other process, with the focus in txt(0) (Tab from Save wraps
# there and selects its text): one Save.
xdotool key Tab
xdotool type --delay 10 777
read_button press || fail "press after Open: $(cat "$work/read.err")"
expect_line "press 0x00000000"
wait_for "the Ready!!! box after Press" visible_window '^Brindlemark$'
[ "$(slot1)" = "777" ] || fail "slot 1 is $(slot1) after Press, not 777"
xdotool key Return
wait_for "the Ready!!! box to close" no_visible_window '^Brindlemark$'
stays_absent "one Press ran Save twice" '^Brindlemark$'
echo "PASS"
