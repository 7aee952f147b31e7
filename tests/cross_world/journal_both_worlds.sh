#!/usr/bin/env bash
# One journal folder for both worlds: the Linux tool and the Windows tool under Wine each find
# the other's records of a file (history lists them all, undo takes the newest of either),
# however they name it; a file whose name differs only in letter case is another file; the
# folder the Windows tool makes is one the Linux tool trusts; a journal-old.txt that is a folder
# is named once, on a line of its own.
# Usage: journal_both_worlds.sh LINUX_TOOL WINDOWS_TOOL LINUX_GAME_WRITER
set -uo pipefail
linux_tool="$1"
windows_tool="$2"
game_writer="$3"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/cmake/wine-env.sh"
bm_test_session_env
bm_wine_prefix_ready || { echo "cannot prepare the Wine prefix $WINEPREFIX" >&2; exit 1; }
bm_wine_boot 60

work="$(mktemp -d /tmp/brindlemark-journal-worlds.XXXXXX)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
win() { echo "Z:${1//\//\\}"; }

journal="$work/journal"
game="$work/g.exe"
"$game_writer" "$game" 100 -1 327 0 || { echo "cannot write the game file" >&2; exit 1; }
slot1() { od -An -td2 -j 18507796 -N 2 "$1" | tr -d ' '; }

# linux ARG... / windows ARG...: the tool to its end ($status, $out, $err; line ends as written).
linux() {
  status=0
  BRINDLEMARK_JOURNAL_FOLDER="$journal" "$linux_tool" "$@" >"$work/out" 2>"$work/err" || status=$?
  out="$(cat "$work/out")"
  err="$(cat "$work/err")"
}
# Now and then Wine ends a starting program before it ran at all (status 1, not a word; see
# tests/e2e/driver.sh): such a run is started once more.
windows() {
  local attempt
  for attempt in 1 2; do
    status=0
    BRINDLEMARK_JOURNAL_FOLDER="$(win "$journal")" wine "$windows_tool" "$@" </dev/null \
      >"$work/out" 2>"$work/err" || status=$?
    if [ "$status" -ne 1 ] || [ -s "$work/out" ] || [ -s "$work/err" ]; then break; fi
  done
  out="$(tr -d '\r' <"$work/out")"
  err="$(tr -d '\r' <"$work/err")"
}
# Record lines of history (its local time, or UTC with --utc), not their slot lines.
records() { grep -c $'^[0-9][0-9T:.Z +-]*\t\(write\|undo\|redo\|restore\)\t' <<<"$out"; }

# 1. The Windows tool makes the folder and the journal for its user alone, and the Linux tool
#    uses them.
windows set "$(win "$game")" 1=1254
[ "$status" -eq 0 ] || fail "Windows set: status $status: $err"
[ -z "$err" ] || fail "Windows set wrote to stderr: $err"
# (Under Wine 8 the owner-only DACL becomes drwxr-x--- and -rw-r-----; without it the folder
# and file would be drwxr-xr-x and -rw-r--r--, open to everyone's reading.)
for made in "$journal" "$journal/journal.txt"; do
  mode=$(stat -c %a "$made")
  [ $((8#$mode & 8#027)) -eq 0 ] || fail "$made is mode $mode: others may use it or group write it"
done
linux set "$game" 1=192
[ "$status" -eq 0 ] || fail "Linux set: status $status: $err"
[ -z "$err" ] || fail "Linux set did not use the Windows tool's journal: $err"
windows set "$(win "$game")" 1=1254
[ "$status" -eq 0 ] || fail "second Windows set: status $status: $err"

# 2. Each world lists all three records, whatever name it gives the file.
mkdir "$work/elsewhere"
ln -s "$game" "$work/elsewhere/link.exe"
for name in "$game" "$work/elsewhere/link.exe"; do
  linux history "$name"
  [ "$status" -eq 0 ] && [ "$(records)" -eq 3 ] || fail "Linux history of $name: [$out] $err"
  windows history "$(win "$name")"
  [ "$status" -eq 0 ] && [ "$(records)" -eq 3 ] || fail "Windows history of $name: [$out] $err"
done

# 3. Undo takes the newest record of either world: the Linux undo undoes the Windows set, the
#    Windows undo then undoes the Linux undo.
linux undo "$game"
[ "$status" -eq 0 ] && [ "$(slot1 "$game")" = 192 ] ||
  fail "Linux undo: status $status, slot 1 $(slot1 "$game"), expected 192: $err"
windows undo "$(win "$game")"
[ "$status" -eq 0 ] && [ "$(slot1 "$game")" = 1254 ] ||
  fail "Windows undo: status $status, slot 1 $(slot1 "$game"), expected 1254: $err"

# 4. A file whose name differs only in letter case is another file here (Linux names differ by
#    any byte): under Wine its history is empty and undo finds nothing, rather than taking the
#    other file's records and calling it a replaced file.
"$game_writer" "$work/G.exe" 100 -1 327 0 || fail "cannot write G.exe"
windows history "$(win "$work/G.exe")"
[ "$status" -eq 0 ] && [ "$(records)" -eq 0 ] || fail "Windows history of G.exe: [$out] $err"
windows undo "$(win "$work/G.exe")"
[ "$status" -eq 5 ] && grep -q "The journal holds no change of" <<<"$err" ||
  fail "Windows undo of G.exe: status $status: $err"
[ "$(slot1 "$work/G.exe")" = 100 ] || fail "undo of G.exe wrote into it"

# 5. journal-old.txt as a folder: each tool names it once, on a line of its own.
mkdir "$journal/journal-old.txt"
for tool in linux windows; do
  if [ "$tool" = linux ]; then linux history "$game"; else windows history "$(win "$game")"; fi
  count=$(grep -c "skipped journal-old.txt" <<<"$err")
  [ "$count" -eq 1 ] || fail "$tool history names journal-old.txt $count times: $err"
  grep -q "skipped journal-old.txt.*brindlemark-slots" <<<"$err" &&
    fail "$tool history runs two messages into one line: $err"
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "both worlds keep one journal"
