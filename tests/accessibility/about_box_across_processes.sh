#!/usr/bin/env bash
# Menu, About Brindlemark on the running editor, by keyboard alone, read by a second process
# (read_message_box.exe) as a screen reader reads it: the box's text names the version, the
# licence and the folder the program runs from; its OK button has the focus, and Return closes
# it, leaving the editor as it was.
# Usage: about_box_across_processes.sh EXE CLIENT VERSION SCREENSHOT_ON_FAILURE
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
client="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
version="$3"
screenshot="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" about
wait_seconds=30

fail() {
  echo "FAIL: $*" >&2
  [ -s "$work/read.txt" ] && { echo "last read:" >&2; cat "$work/read.txt" >&2; }
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot" >&2
  exit 1
}

read_box() { wine_client "$work/read.txt" "$work/read.err" "$client" "About Brindlemark"; }

start_app "$exe" '^Brindlemark by Olvaster$'
main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"

# A click makes the window the active one; F10 and Down open the menu on its first command,
# Up wraps to its last: About Brindlemark.
xdotool mousemove $((X + 300)) $((Y + HEIGHT - 100)) click 1
xdotool key F10
xdotool key Down Up Return
wait_for "the About box" visible_window '^About Brindlemark$'
wait_for "the About box to be read" read_box
if ! read_box; then fail "the About box cannot be read: $(cat "$work/read.err")"; fi

# The folder as Windows names it: the exe's folder on Wine's Z: drive.
folder="Z:$(dirname "$exe" | tr / '\\')"
expected="$(printf 'line %s\n' "Brindlemark $version" "Edits the four team slots of pes2012.exe." "" \
  "Copyright (c) 2026 the Brindlemark developers" \
  "Licence: MIT License (the file LICENSE that comes with the program)" "" \
  "Program folder:" "$folder")"
text="$(awk '/^child /{class=$2} /^line / && class == "Static"' "$work/read.txt")"
[ "$text" = "$expected" ] || fail "the About box reads
$text
expected
$expected"
grep -qxF "child Button" "$work/read.txt" || fail "the About box has no button"
grep -qxF "line OK" "$work/read.txt" || fail "the About box's button is not OK"
grep -qxF "focus OK" "$work/read.txt" || fail "OK does not have the keyboard focus"

xdotool key Return
wait_for "Return to close the About box" no_visible_window '^About Brindlemark$'
visible_window '^Brindlemark by Olvaster$' >/dev/null || fail "the editor went away with the box"
echo "PASS"
