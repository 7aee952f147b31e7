#!/usr/bin/env bash
# Menu, History on the real brindlemark.exe under Wine, by keyboard alone, with the time zone
# fixed: TZ, which Wine takes for the local time of the process it starts (measured: with
# TZ=Europe/Paris a Windows program's zone is "Central Europe Standard Time", daylight saving
# time included).
#   - three Saves of slot 1 (Ctrl+S), then History: its rows newest first, each time the local
#     one, the oldest marked as holding the original values; Down, Return restores the middle
#     state; History again, End, Return the original bytes; Ctrl+Z undoes the restore;
#   - a damaged line in the journal: the rows still show, and the note under them counts it;
#   - brindlemark-slots.exe history prints the local time with its offset from UTC.
# Usage: history_e2e.sh EXE GAME_WRITER WINDOW_TEXT TOOL SCREENSHOT
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game_writer="$2"
window_text="$3"
tool="$4"
screenshot="$5"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" history
export TZ=Europe/Paris

game="$work/pes2012.exe"
write_game "$game" 100 121 327 192
cp "$game" "$work/original.exe"
slots() { od -An -td2 -j 18507796 -N 8 "$game" | tr -s ' ' | sed 's/^ //'; }
title='pes2012.exe - Brindlemark by Olvaster'
history='History of pes2012.exe - Brindlemark'

# box_says TEXT: the message box up now says TEXT (a part of it); Return closes it.
box_says() {
  wait_for "a message box saying [$1]" visible_window '^Brindlemark$'
  wine_client "$work/box.txt" "$work/box.err" "$window_text" Brindlemark ||
    fail "cannot read the message box: $(cat "$work/box.err")"
  grep -qF "$1" "$work/box.txt" || fail "the box says [$(cat "$work/box.txt")], not [$1]"
  xdotool key Return
  wait_for "the box to close" no_visible_window '^Brindlemark$'
}
# Menu, History: F10, Down opens the menu on Open; History is three below it.
open_history() {
  xdotool key F10 Down Down Down Down Return
  wait_for "the History window" visible_window "^$history\$"
}
# The History window's rows, one a line, cells separated by tabs ("selected" last on one).
rows() {
  wine_client "$work/rows.txt" "$work/rows.err" "$window_text" --list "$history" &&
    [ -s "$work/rows.txt" ]
}
# rows_are N: the window shows N rows.
rows_are() { rows && [ "$(wc -l <"$work/rows.txt")" -eq "$1" ]; }
row() { sed -n "$1p" "$work/rows.txt"; }
# The local time of the record on line N of the journal's records, newest first: the hour as
# 24 or 12 hours count it (the system's time format says which), then minutes and seconds.
record_times() {
  grep -E '^(write|undo) id=[0-9a-f]{16} time=' "$linux_journal/journal.txt" |
    sed 's/.* time=\([^ ]*\) .*/\1/' | tac
}
local_clock() { date -d "$1" "+$2"; }

start_app "$exe" "^$title\$" "Z:${game//\//\\}"
xdotool windowfocus --sync "$(visible_window "^$title\$" | head -1)"

# Slot 1's box has the focus after Open, its text selected: three Saves of it.
xdotool type --delay 10 1254
xdotool key ctrl+s
box_says 'Ready!!!'
for value in 1264 192; do
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 10 "$value"
  xdotool key ctrl+s
  box_says 'Ready!!!'
done
[ "$(slots)" = "192 121 327 192" ] || fail "the three Saves left $(slots)"

open_history
wait_for "three rows" rows_are 3
import -window root "$screenshot" 2>/dev/null || true
# Wine's Tahoma, the system's message font here, has no U+2192: the window shows "->".
arrow='->'
expected=(
  "Save"$'\t'"Team 1: 1264 CLUB AMERICA $arrow 192 FC PORTO"$'\t'"selected"
  "Save"$'\t'"Team 1: 1254 SANTOS $arrow 1264 CLUB AMERICA"
  "Save (before it: original values)"$'\t'"Team 1: 100 MANCHESTER UNITED $arrow 1254 SANTOS"
)
mapfile -t times < <(record_times)
for n in 1 2 3; do
  line="$(row "$n")"
  [ "${line#*$'\t'}" = "${expected[$((n - 1))]}" ] ||
    fail "row $n shows [$line], not [when, ${expected[$((n - 1))]}]"
  when="${line%%$'\t'*}"
  utc="${times[$((n - 1))]}"
  # Paris, not UTC: the local hour in the system's 12- or 24-hour form.
  case "$when" in
    *"$(local_clock "$utc" '%-I:%M:%S')"* | *"$(local_clock "$utc" '%H:%M:%S')"*) ;;
    *) fail "row $n's time [$when] is not the local time of $utc in $TZ" ;;
  esac
done

# Down to the second Save, Return: the slots as they were before it.
xdotool key Down Return
wait_for "the History window to close" no_visible_window "^$history\$"
box_says 'hold again what they held before the change of'
[ "$(slots)" = "1254 121 327 192" ] || fail "the restore left $(slots), not the middle state"

# History again: the restore is the newest row; End, Return: the original values.
open_history
wait_for "four rows" rows_are 4
case "$(row 1)" in *$'\tRestore\t'*) ;; *) fail "the newest row is [$(row 1)], not the restore" ;; esac
xdotool key End Return
box_says 'hold their original values again'
cmp -s "$work/original.exe" "$game" || fail "the original values are not every byte: $(slots)"

# Ctrl+Z undoes the restore.
xdotool key ctrl+z
box_says 'The restore of "pes2012.exe" is undone'
[ "$(slots)" = "1254 121 327 192" ] || fail "Undo Save of the restore left $(slots)"

# A damaged line in the journal: the rows that hold still show, and the note says one was
# skipped. Escape closes the window with nothing written.
printf 'write id=damaged\n' >>"$linux_journal/journal.txt"
cp "$game" "$work/before-escape.exe"
open_history
wait_for "six rows" rows_are 6
wine_client "$work/controls.txt" "$work/controls.err" "$window_text" --controls "$history" ||
  fail "cannot read the History window: $(cat "$work/controls.err")"
grep -qF '1 line of the journal could not be read and was skipped.' "$work/controls.txt" ||
  fail "the note under the list says [$(cat "$work/controls.txt")]"
xdotool key Escape
wait_for "Escape to close the History window" no_visible_window "^$history\$"
cmp -s "$work/before-escape.exe" "$game" || fail "Escape wrote the file"

# The tool under Wine: local times with the offset, the newest record first.
wine_client "$work/tool.txt" "$work/tool.err" "$tool" history "Z:${game//\//\\}" ||
  fail "history failed: $(cat "$work/tool.err")"
newest="$(record_times | head -1)"
first="$(head -1 "$work/tool.txt")"
[ "${first%%$'\t'*}" = "$(date -d "$newest" '+%Y-%m-%d %H:%M:%S %:z')" ] ||
  fail "the tool's newest record is at [${first%%$'\t'*}], not $newest in $TZ"
echo "PASS"
