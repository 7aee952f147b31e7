#!/usr/bin/env bash
# The real brindlemark.exe under Wine on the test run's X display, driven with xdotool: a game
# file whose path is 260 characters long opens through the real dialog and the caption names it;
# a Save, then Menu, Undo Save puts the bytes on disk back and a second Undo Save redoes; a
# change typed and the window closed asks "Save the changes to ...?": Cancel keeps the window,
# No closes it with the file as it was.
# Usage: undo_e2e.sh EXE GAME_WRITER WINDOW_TEXT SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game_writer="$2"
window_text="$3"
screenshot="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" undo

# A path of 260 characters as the dialog takes it (Z: and the Linux path with backslashes):
# longer than the 256-character buffer of old, which dropped it without a word.
name_length=$((260 - 3 - ${#work} - 4))
name="$(printf 'p%.0s' $(seq "$name_length")).exe"
game="$work/$name"
wine_path="Z:${game//\//\\}"
[ "${#wine_path}" -eq 260 ] || fail "the path is ${#wine_path} characters long, not 260"
write_game "$game" 100 121 327 192
cp "$game" "$work/original.exe"
slots() { od -An -td2 -j 18507796 -N 8 "$game" | tr -s ' ' | sed 's/^ //'; }

start_app "$exe" '^Brindlemark by Olvaster$'
main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X
client_top=$((Y + HEIGHT - 210))
caption="^p+\\.exe - Brindlemark by Olvaster$"

# box_says TEXT: the message box up now says TEXT (a part of it); then Return closes it.
box_says() {
  wait_for "a message box" visible_window '^Brindlemark$'
  wine_client "$work/box.txt" "$work/box.err" "$window_text" Brindlemark ||
    fail "cannot read the message box: $(cat "$work/box.err")"
  grep -qF "$1" "$work/box.txt" || fail "the box says [$(cat "$work/box.txt")], not [$1]"
  xdotool key Return
  wait_for "the box to close" no_visible_window '^Brindlemark$'
}
# Menu, then the item N places below Open (F10 opens the menu bar, Down its menu on Open).
menu_item() {
  xdotool key F10
  xdotool key Down
  local i
  for i in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}

# Menu, Open with the path typed: the file opens and the caption names it.
xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
menu_item 0
wait_for "the open-file dialog" visible_window '^pes2012.exe$'
xdotool type --delay 5 "$wine_path"
xdotool key Return
wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
wait_for "the caption to name the file of 260 characters" visible_window "$caption"

# Slot 1's text is selected after Open: 1254 replaces it. Save, then Undo Save, then again.
xdotool type --delay 10 1254
xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
box_says 'Ready!!!'
[ "$(slots)" = "1254 121 327 192" ] || fail "Save left $(slots)"
cp "$game" "$work/saved.exe"
menu_item 1
box_says 'is undone: its four slots hold again what they held before it.'
cmp -s "$work/original.exe" "$game" || fail "Undo Save left $(slots), not every byte as before"
menu_item 1
box_says 'that was undone is redone: its four slots hold again what that Save wrote.'
cmp -s "$work/saved.exe" "$game" || fail "a second Undo Save left $(slots), not the Save's bytes"
[ -s "$work/journal/journal.txt" ] || fail "no journal in BRINDLEMARK_JOURNAL_FOLDER"

# A change typed into slot 4 (the focus goes back, Shift+Tab twice, to txt(3)), then the window
# closed with Alt+F4: the question comes up. Cancel (Escape) keeps the window and the change.
xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
xdotool key shift+Tab shift+Tab
xdotool type --delay 10 777
xdotool key alt+F4
wait_for "the question before closing" visible_window '^Brindlemark$'
wine_client "$work/box.txt" "$work/box.err" "$window_text" Brindlemark ||
  fail "cannot read the question: $(cat "$work/box.err")"
grep -qxF "Save the changes to $name?" "$work/box.txt" ||
  fail "the question says [$(cat "$work/box.txt")]"
xdotool key Escape
wait_for "the question to close" no_visible_window '^Brindlemark$'
visible_window "$caption" >/dev/null || fail "Cancel closed the window"
# No: the window closes and nothing is written.
xdotool key alt+F4
wait_for "the question before closing, again" visible_window '^Brindlemark$'
xdotool key n
wait_for "the editor to end" no_visible_window "$caption"
for i in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the editor did not end after No"
cmp -s "$work/saved.exe" "$game" || fail "No wrote the file: $(slots)"
echo "PASS"
