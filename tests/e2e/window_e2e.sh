#!/usr/bin/env bash
# The real brindlemark.exe under Wine on the test run's X display, driven with real keys and
# clicks: the window always shows what Save writes, and the player is never stuck.
#   - started with the game's path as its argument, it opens it as Menu, Open would;
#   - each list shows the team of its box: Down moves on from the team shown, a number typed in
#     a box changes its list, a name typed in a list (any case) is taken when the focus leaves,
#     other text gives way, and a second file's lists show that file's teams;
#   - Ctrl+S saves and the boxes show what the file holds (101.5 becomes 102); Ctrl+Z undoes,
#     and again redoes, each saying which;
#   - a slot changed by another program: the question names it with its teams; No writes
#     nothing, Yes saves over it (and can be undone), Menu, Reload shows the file as it is;
#   - a file that is not a program: the question answered No shows nothing, Yes shows it marked;
#   - a read-only Open leaves nothing to type into, and closes without a question;
#   - a path argument that names no file: Open's report, and the window stays.
# Usage: window_e2e.sh EXE GAME_WRITER WINDOW_TEXT SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game_writer="$2"
window_text="$3"
screenshot="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" window

game="$work/pes2012.exe"
write_game "$game" 121 121 327 192
other="$work/other.exe"
write_game "$other" 999 1252 327 7777
notes="$work/notes.exe"
head -c "$(stat -c %s "$game")" < <(yes "Notes on the season, line by line.") >"$notes"
cp "$notes" "$work/notes-original"
win() { echo "Z:${1//\//\\}"; }
slots() { od -An -td2 -j 18507796 -N 8 "$1" | tr -s ' ' | sed 's/^ //'; }
# put_slot FILE N VALUE: another program's write of one slot, past every lock.
put_slot() {
  printf "$(printf '\\x%02x\\x%02x' $(($3 & 255)) $((($3 >> 8) & 255)))" |
    dd of="$1" bs=1 seek=$((18507796 + 2 * ($2 - 1))) conv=notrunc status=none
}

title='pes2012.exe - Brindlemark by Olvaster'
start_app "$exe" "^$title\$" "$(win "$game")"
main="$(visible_window "^$title\$" | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X
client_top=$((Y + HEIGHT - 210))

# The controls of the window titled $title, one "id<TAB>class<TAB>state<TAB>text" line each:
# boxes 100..103, lists 201..204.
read_controls() {
  wine_client "$work/controls.txt" "$work/controls.err" "$window_text" --controls "$title"
}
field() { awk -F'\t' -v id="$1" '$1 == id { print $4; exit }' "$work/controls.txt"; }
state() { awk -F'\t' -v id="$1" '$1 == id { print $3; exit }' "$work/controls.txt"; }
# shows ID=TEXT...: each control shows its text.
shows() {
  read_controls || return 1
  local pair
  for pair in "$@"; do [ "$(field "${pair%%=*}")" = "${pair#*=}" ] || return 1; done
}
expect_shown() {
  wait_for "the window to show $*" shows "$@" ||
    fail "the window shows [$(cat "$work/controls.txt")], not $*"
}
# box_says TEXT [KEY]: the message box up now says TEXT (a part of it); KEY (Return) answers it.
box_says() {
  wait_for "a message box saying [$1]" visible_window '^Brindlemark$'
  wine_client "$work/box.txt" "$work/box.err" "$window_text" Brindlemark ||
    fail "cannot read the message box: $(cat "$work/box.err")"
  grep -qF "$1" "$work/box.txt" || fail "the box says [$(cat "$work/box.txt")], not [$1]"
  xdotool key "${2:-Return}"
  wait_for "the box to close" no_visible_window '^Brindlemark$'
}
# Menu, then the item N places below Open.
menu_item() {
  xdotool key F10 Down
  local i
  for i in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
}
open_file() {
  menu_item 0
  wait_for "the open-file dialog" visible_window '^pes2012.exe$'
  xdotool type --delay 5 "$(win "$1")"
  [ -z "${2:-}" ] || xdotool key "$2"
  xdotool key Return
  wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
}
# A click into box N (1..4), its text then typed over.
type_into_box() {
  xdotool mousemove $((left + 36)) $((client_top + 33 + 40 * ($1 - 1))) click 1
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 10 "$2"
}
# Keys into the list's field that has the focus, over what it shows.
type_into_list() {
  xdotool key End
  xdotool key --delay 5 $(printf 'BackSpace %.0s' $(seq 20))
  xdotool type --delay 10 "$1"
}

# Started with the path: opened as Menu, Open opens it, each list showing its box's team.
expect_shown 100=121 201='A.C. MILAN' 101=121 202='A.C. MILAN' 203='S.S.C. NAPOLI' 204='FC PORTO'

# The focus is in box 1. Tab to its list, Down: the entry after A.C. MILAN, S.S.C. NAPOLI.
xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
xdotool mousemove $((left + 36)) $((client_top + 33)) click 1
xdotool key Tab Down
expect_shown 100=327 201='S.S.C. NAPOLI'
# Team 4's box typed over: its list follows every change.
type_into_box 4 1264
expect_shown 103=1264 204='CLUB AMERICA'
# A name typed into Team 3's list, in small letters, taken when Tab leaves it; then a text that
# names no team, which gives way to the box's team.
xdotool key shift+Tab
type_into_list 'fc porto'
xdotool key Tab
expect_shown 102=192 203='FC PORTO'
xdotool key shift+Tab
type_into_list 'no such team'
xdotool key Tab
expect_shown 102=192 203='FC PORTO'

# 101.5 in box 2, then Ctrl+S: one press, one Save; the box shows what the file holds.
type_into_box 2 101.5
expect_shown 101=101.5 202=''
xdotool key ctrl+s
box_says 'Ready!!!'
stays_absent "one Ctrl+S saved twice" '^Brindlemark$'
[ "$(slots "$game")" = "327 102 192 1264" ] || fail "Ctrl+S wrote $(slots "$game")"
expect_shown 101=102 202=''

# Ctrl+Z undoes the Save, and says so; again, it redoes it, and says that.
xdotool key ctrl+z
box_says 'is undone'
[ "$(slots "$game")" = "121 121 327 192" ] || fail "Ctrl+Z left $(slots "$game")"
expect_shown 100=121 101=121 201='A.C. MILAN'
xdotool key ctrl+z
box_says 'is redone'
[ "$(slots "$game")" = "327 102 192 1264" ] || fail "the second Ctrl+Z left $(slots "$game")"

# Slot 4 changed by another program: Save asks, naming it with its teams. No (Return, the
# default) writes nothing and keeps the typed value; Yes saves over it, and Undo puts back what
# the other program wrote.
put_slot "$game" 4 1263
type_into_box 1 1254
xdotool key ctrl+s
box_says 'slot 4 from 1264 CLUB AMERICA to 1263 PENAROL.'
[ "$(slots "$game")" = "327 102 192 1263" ] || fail "No wrote $(slots "$game")"
expect_shown 100=1254 201=SANTOS 103=1264
xdotool key ctrl+s
box_says 'Save the values in the boxes over that change?' y
box_says 'Ready!!!'
[ "$(slots "$game")" = "1254 102 192 1264" ] || fail "Yes wrote $(slots "$game")"
xdotool key ctrl+z
box_says 'is undone'
[ "$(slots "$game")" = "327 102 192 1263" ] || fail "Undo after Yes left $(slots "$game")"

# Changed again from outside, with a value typed: Menu, Reload asks, then shows the file.
put_slot "$game" 2 100
type_into_box 3 555
menu_item 2
box_says 'Reload the file?'
expect_shown 100=327 101=100 202='MANCHESTER UNITED' 102=192 203='FC PORTO' 103=1263 204=PENAROL
[ "$(slots "$game")" = "327 100 192 1263" ] || fail "Reload wrote $(slots "$game")"

# Another file: its lists show its own teams, none for an identifier of no team.
open_file "$other"
title='other.exe - Brindlemark by Olvaster'
expect_shown 100=999 201='' 101=1252 202=INTERNACIONAL 102=327 203='S.S.C. NAPOLI' 103=7777 204=''

# A file that is not a program: the question comes before anything is shown. No (Return, the
# default) shows nothing; Yes shows it, and the caption marks it.
open_file "$notes"
box_says 'This file does not look like the game'"'"'s pes2012.exe.'
visible_window "^$title\$" >/dev/null || fail "No changed the caption"
expect_shown 100=999 101=1252
open_file "$notes"
box_says 'It is not a Windows program.' y
title='notes.exe (not a game file) - Brindlemark by Olvaster'
wait_for "the caption to mark the file" visible_window "^notes\\.exe \\(not a game file\\) - "
cmp -s "$notes" "$work/notes-original" || fail "opening notes.exe changed it"

# Read-only: the boxes take no typing, the lists and Save no input; closing asks nothing.
open_file "$other" alt+r
title='other.exe (read-only) - Brindlemark by Olvaster'
wait_for "the read-only caption" visible_window '^other\.exe \(read-only\) - '
read_controls || fail "cannot read the controls"
for id in 100 101 102 103; do
  [ "$(state "$id")" = "enabled,read-only" ] || fail "box $id is $(state "$id") after a read-only Open"
done
for id in 201 202 203 204; do
  [ "$(state "$id")" = disabled ] || fail "list $id is $(state "$id") after a read-only Open"
done
cp "$other" "$work/other-before"
type_into_box 1 4321
xdotool key ctrl+s
xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
stays_absent "Save ran after a read-only Open" '^Brindlemark$'
expect_shown 100=999
cmp -s "$other" "$work/other-before" || fail "a read-only Open wrote the file"
xdotool key alt+F4
stays_absent "closing after a read-only Open asked a question" '^Brindlemark$'
for i in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "the editor did not close after a read-only Open"

# A path argument that names no file: Open's report; the window stays, with nothing open.
start_app "$exe" '^Brindlemark by Olvaster$' "$(win "$work/missing.exe")"
box_says 'missing.exe" does not exist'
visible_window '^Brindlemark by Olvaster$' >/dev/null || fail "the window went with the report"
[ ! -e "$work/missing.exe" ] || fail "a missing path was created"
echo "PASS"
