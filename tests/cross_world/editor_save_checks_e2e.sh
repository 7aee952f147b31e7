#!/usr/bin/env bash
# The real editor under Wine and Xvfb, driven with xdotool, against the real Linux tool on the
# same game file: Save writes only the file that Open read, and only over the slots it read.
#   - the Linux tool changes two slots between the editor's Open and its Save;
#   - the Linux writer holds the block's lock, paused between its read and its write, when
#     Save is clicked: Save waits for it (the window answering a message sent from another
#     process within a second, its caption saying what it waits for), then finds its slot
#     changed;
#   - another file is renamed over the path between Open and Save;
# each time Save writes nothing and says what changed (asking, for changed slots, whether to save
# over them: Return takes its default, No); after a new Open, Save writes.
# Usage: editor_save_checks_e2e.sh EXE WINDOW_TEXT GAME_WRITER LINUX_TOOL LINUX_PAUSED_SET
#        SCREENSHOT WINDOW_ANSWERS
set -euo pipefail
exe="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
window_text="$2"
game_writer="$3"
linux_tool="$4"
linux_paused="$5"
screenshot="$6"
window_answers="$7"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

source "$root/tests/e2e/driver.sh" save-checks
paused_pid=""
fail() {
  echo "FAIL: $*" >&2
  [ -n "$paused_pid" ] && kill "$paused_pid" 2>/dev/null
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot" >&2
  exit 1
}

# A Windows program of the game's size, slots 100, 121, 327, 192.
game="$work/pes2012.exe"
write_game "$game" 100 121 327 192
# The Linux tool journals into the same folder as the editor.
linux_set() { BRINDLEMARK_JOURNAL_FOLDER="$linux_journal" "$linux_tool" set "$@"; }
wine_path="Z:${game//\//\\}"
slots() { od -An -td2 -j 18507796 -N 8 "$game" | tr -s ' ' | sed 's/^ //'; }

start_app "$exe" '^Brindlemark by Olvaster$'
main="$(visible_window '^Brindlemark by Olvaster$' | head -1)"
eval "$(xdotool getwindowgeometry --shell "$main")"
left=$X
client_top=$((Y + HEIGHT - 210))

# open_game [asks]: Menu, Open; with "asks", the boxes hold a change the Save before could not
# write, and the question whether to save it first is answered No.
open_game() {
  xdotool mousemove $((left + 300)) $((client_top + 100)) click 1
  xdotool key F10
  xdotool key Down Return
  if [ "${1:-}" = asks ]; then
    wait_for "the question about the unsaved change" visible_window '^Brindlemark$'
    xdotool key n
  fi
  wait_for "the open-file dialog" visible_window '^pes2012.exe$'
  xdotool type --delay 10 "$wine_path"
  xdotool key Return
  wait_for "the dialog to close" no_visible_window '^pes2012.exe$'
}
click_save() { xdotool mousemove $((left + 152)) $((client_top + 188)) click 1; }
# report_says TEXT: the box that Save put up says TEXT (a part of it); then it is closed.
report_says() {
  wait_for "Save's message box" visible_window '^Brindlemark$'
  wine_client "$work/box.txt" "$work/box.err" "$window_text" Brindlemark ||
    fail "cannot read the message box: $(cat "$work/box.err")"
  grep -qF "$1" "$work/box.txt" || fail "Save's box says [$(cat "$work/box.txt")], not [$1]"
  xdotool key Return
  wait_for "the box to close" no_visible_window '^Brindlemark$'
}

# 1. Between Open and Save the Linux tool sets slots 2 and 4: Save writes nothing and says so.
open_game
xdotool type --delay 10 1254
linux_set "$game" 2=222 4=100 >/dev/null || fail "the Linux tool's set failed"
click_save
report_says 'pes2012.exe" was changed by another program since its slots were read: slot 2 from 121 A.C. MILAN to 222, slot 4 from 192 FC PORTO to 100 MANCHESTER UNITED.'
[ "$(slots)" = "100 222 327 100" ] || fail "Save over the Linux tool's values left $(slots)"

# 2. Open shows the file as it is now. The Linux writer holds the block, paused between its read
#    and its write, when Save is clicked: Save waits for the lock, then finds slot 2 changed.
open_game asks
xdotool type --delay 10 1254
rm -f "$work/paused" "$work/go"
"$linux_paused" "$game" 2=333 --paused "$work/paused" --go "$work/go" >"$work/paused.out" 2>&1 &
paused_pid=$!
wait_for "the Linux writer to hold the block" test -e "$work/paused"
click_save
# While Save waits, the window answers WM_GETTEXT from another process within a second, and
# after a second its caption says what it waits for (Save gives up after 5 s: "go" comes first).
waiting_caption="Waiting for another program to release pes2012.exe…"
shown=""
for i in $(seq 12); do
  wine_client "$work/answer.txt" "$work/answer.err" "$window_answers" BrindlemarkMain ||
    fail "the waiting editor did not answer: $(cat "$work/answer.err")"
  [ "$(cut -f1 "$work/answer.txt")" -le 1000 ] || fail "the answer took $(cat "$work/answer.txt")"
  echo "the waiting editor answered in $(cut -f1 "$work/answer.txt") ms: $(cut -f2- "$work/answer.txt")"
  if [ "$(cut -f2- "$work/answer.txt")" = "$waiting_caption" ]; then shown=yes; break; fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the caption while Save waits: [$(cat "$work/answer.txt")]"
no_visible_window '^Brindlemark$' || fail "Save did not wait for the Linux writer's lock"
touch "$work/go"
wait "$paused_pid" || fail "the Linux writer failed: $(cat "$work/paused.out")"
paused_pid=""
report_says 'slot 2 from 222 to 333.'
wine_client "$work/answer.txt" "$work/answer.err" "$window_answers" BrindlemarkMain ||
  fail "the editor did not answer after Save: $(cat "$work/answer.err")"
[ "$(cut -f2- "$work/answer.txt")" = "pes2012.exe - Brindlemark by Olvaster" ] ||
  fail "the caption after the wait: [$(cat "$work/answer.txt")]"
[ "$(slots)" = "100 333 327 100" ] || fail "Save against the paused Linux writer left $(slots)"

# 2b. Open while the Linux writer holds the block: Open waits for it the same way, then shows
#     what it wrote, under the caption of the file opened (not the one from before the wait).
rm -f "$work/paused" "$work/go"
"$linux_paused" "$game" 2=444 --paused "$work/paused" --go "$work/go" >"$work/paused.out" 2>&1 &
paused_pid=$!
wait_for "the Linux writer to hold the block" test -e "$work/paused"
open_game asks
shown=""
for i in $(seq 12); do
  wine_client "$work/answer.txt" "$work/answer.err" "$window_answers" BrindlemarkMain ||
    fail "the editor waiting to open did not answer: $(cat "$work/answer.err")"
  [ "$(cut -f1 "$work/answer.txt")" -le 1000 ] || fail "the answer took $(cat "$work/answer.txt")"
  if [ "$(cut -f2- "$work/answer.txt")" = "$waiting_caption" ]; then shown=yes; break; fi
  sleep 0.2
done
[ -n "$shown" ] || fail "the caption while Open waits: [$(cat "$work/answer.txt")]"
touch "$work/go"
wait "$paused_pid" || fail "the Linux writer failed: $(cat "$work/paused.out")"
paused_pid=""
caption_after_open() {
  wine_client "$work/answer.txt" "$work/answer.err" "$window_answers" BrindlemarkMain &&
    [ "$(cut -f2- "$work/answer.txt")" = "pes2012.exe - Brindlemark by Olvaster" ]
}
wait_for "the caption of the opened file after the wait" caption_after_open
[ "$(slots)" = "100 444 327 100" ] || fail "the Linux writer left $(slots)"
xdotool type --delay 10 1254  # a change the next Open asks about, as after the refused Save

# 3. Another file (7, 7, 7, 7) renamed over the path between Open and Save: Save writes nothing
#    into the file the player never saw.
open_game asks
xdotool type --delay 10 1254
write_game "$work/other.exe" 7 7 7 7
mv "$work/other.exe" "$game"
click_save
report_says 'is not the file that was read: another file has been put at its path since. Nothing was written. Menu, Reload shows the file as it is now.'
[ "$(slots)" = "7 7 7 7" ] || fail "Save into the file renamed over the path left $(slots)"

# 4. Opened anew, Save writes, and again over its own values.
open_game asks
xdotool type --delay 10 1254
click_save
report_says 'Ready!!!'
[ "$(slots)" = "1254 7 7 7" ] || fail "Save after a new Open left $(slots)"
xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
xdotool type --delay 10 999
click_save
report_says 'Ready!!!'
[ "$(slots)" = "999 7 7 7" ] || fail "a second Save left $(slots)"
echo "PASS"
