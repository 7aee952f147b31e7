#!/usr/bin/env bash
# The real brindlemark.exe under Wine on the test run's X display with a team list in the
# settings folder (BRINDLEMARK_SETTINGS_FOLDER) that has a bad line: the one message at start
# names the line and says the other teams were read; after Open the list beside a box that holds
# a team of the file shows its name, and a team of the file picked with the keyboard in another
# list is what Save writes. A team found as it is typed into a list, with real keys: the list
# opens and highlights it while the field keeps the keys typed, the arrow keys move the highlight,
# Return takes it, Escape leaves the box as it was, Backspace edits; a team of the file too. The
# team list itself is left as it was.
# Usage: team_list_e2e.sh EXE GAME_WRITER WINDOW_TEXT SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game_writer="$2"
window_text="$3"
screenshot="$4"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" teams

mkdir "$work/settings"
printf '# my teams\r\n1500 BARCELONA\r\n70000 REAL MADRID\r\n1501 AJAX\r\n' >"$work/settings/teams.txt"
cp "$work/settings/teams.txt" "$work/teams.txt.before"
export BRINDLEMARK_SETTINGS_FOLDER="Z:${work//\//\\}\\settings"
game="$work/pes2012.exe"
write_game "$game" 1500 121 327 192
slots() { od -An -td2 -j 18507796 -N 8 "$game" | tr -s ' ' | sed 's/^ //'; }

# box_says TEXT...: the message box up now says each TEXT (a line of it); then Return closes it.
# The box at start may come up before X gives it the keyboard (no window manager here to do
# so): it is given the focus first, and Return pressed again while it stays.
box_says() {
  wait_for "a message box" visible_window '^Brindlemark$'
  wine_client "$work/box.txt" "$work/box.err" "$window_text" Brindlemark ||
    fail "cannot read the message box: $(cat "$work/box.err")"
  local line try
  for line in "$@"; do
    grep -qF -- "$line" "$work/box.txt" || fail "the box says [$(cat "$work/box.txt")], not [$line]"
  done
  for try in 1 2 3 4 5; do
    xdotool search --onlyvisible --name '^Brindlemark$' windowfocus --sync 2>/dev/null || true
    xdotool key Return
    wait_seconds=3 wait_closed && return 0
  done
  fail "timed out waiting for the box to close"
}
# wait_closed: true once no message box is up, within $wait_seconds.
wait_closed() {
  local i
  for i in $(seq $((wait_seconds * 10))); do
    if no_visible_window '^Brindlemark$' >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

start_app "$exe" '^Brindlemark by Olvaster$'
box_says "Some lines of the team list \"Z:${work//\//\\}\\settings\\teams.txt\" were skipped:" \
  "line 3: 70000 is not a team identifier from -32768 to 32767" "The other teams were read."
main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X
client_top=$((Y + HEIGHT - 210))

# Menu, Open with the path typed.
xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
xdotool key F10 Down Return
wait_for "the open-file dialog" visible_window '^pes2012.exe$'
xdotool type --delay 5 "Z:${game//\//\\}"
xdotool key Return
wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
caption='pes2012.exe - Brindlemark by Olvaster'
wait_for "the caption to name the file" visible_window "^$caption\$"

# window_shows TEXT...: the window's controls show each TEXT (the whole text of one of them).
window_shows() {
  wine_client "$work/main.txt" "$work/main.err" "$window_text" "$caption" || return 1
  local text
  for text in "$@"; do grep -qxF -- "$text" "$work/main.txt" || return 1; done
}
# Slot 1 holds the file's 1500: its list shows BARCELONA.
window_shows 1500 BARCELONA || fail "no list shows BARCELONA: [$(cat "$work/main.txt")]"

# Team 2's list (Tab three times from slot 1's box), opened with F4 on its A.C. MILAN: eight
# entries down is the file's last team, AJAX, which puts 1501 into slot 2's box; Save writes it.
xdotool key Tab Tab Tab F4
xdotool key Down Down Down Down Down Down Down Down Return
wait_for "AJAX and 1501 in Team 2" window_shows 1501 AJAX
xdotool mousemove $((left + 152)) $((client_top + 188)) click 1
box_says 'Ready!!!'
[ "$(slots)" = "1500 1501 327 192" ] || fail "Save wrote $(slots), not 1500 1501 327 192"
# control ID=STATE|TEXT...: what each control shows (window_text --controls: a list that is
# open says "open at N", N the entry highlighted).
controls_show() {
  wine_client "$work/controls.txt" "$work/controls.err" "$window_text" --controls "$caption" ||
    return 1
  local pair
  for pair in "$@"; do
    [ "$(awk -F'\t' -v id="${pair%%=*}" '$1 == id { print $3 "|" $4; exit }' "$work/controls.txt")" \
      = "${pair#*=}" ] || return 1
  done
}
expect_controls() {
  wait_for "the window to show $*" controls_show "$@" ||
    fail "the window shows [$(cat "$work/controls.txt")], not $*"
}
# Team 3's box clicked (the pointer left there, away from where the lists open: an open list's
# entries follow the pointer), Tab into its list, "por" typed key by key over its S.S.C. NAPOLI:
# FC PORTO is highlighted, by what it holds, and the box keeps 327 until Return.
xdotool mousemove $((left + 36)) $((client_top + 113)) click 1
xdotool key Tab
xdotool type --delay 80 por
expect_controls 203='enabled,open at 3|por' 102='enabled|327'
xdotool key Down
expect_controls 203='enabled,open at 4|CLUB AMERICA' 102='enabled|327'
xdotool key Up Return
expect_controls 203='enabled|FC PORTO' 102='enabled|192'
# Escape closes the list over "milan" (A.C. MILAN highlighted): the box as it was; leaving the
# field shows its team.
xdotool type --delay 80 milan
expect_controls 203='enabled,open at 1|milan'
xdotool key Escape
expect_controls 203='enabled|milan' 102='enabled|192'
xdotool key Tab
expect_controls 203='enabled|FC PORTO' 102='enabled|192'
# The file's AJAX, with a slip mended by Backspace, taken by Return, and saved.
xdotool key shift+Tab
xdotool type --delay 80 ajx
expect_controls 203='enabled,open at -1|ajx'
xdotool key BackSpace
expect_controls 203='enabled,open at 9|aj'
xdotool key Return
expect_controls 203='enabled|AJAX' 102='enabled|1501'
xdotool key ctrl+s
box_says 'Ready!!!'
[ "$(slots)" = "1500 1501 1501 192" ] || fail "Save wrote $(slots), not 1500 1501 1501 192"
cmp -s "$work/teams.txt.before" "$work/settings/teams.txt" || fail "the team list was changed"
[ "$(ls "$work/settings")" = "teams.txt" ] || fail "something was written beside the team list"
echo "PASS"
