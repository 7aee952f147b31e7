#!/usr/bin/env bash
# The Linux tool against the Windows tool under Wine on one game file, each side paused between
# its read and its write (brindlemark-paused-set) while the other, the real tool, runs: no lost
# update, no success reported for a value overwritten, no block read half written, and a file
# cut short by a Linux program during the Windows write never grown back.
# Usage: cross_world_races.sh LINUX_TOOL LINUX_PAUSED_SET WINDOWS_TOOL WINDOWS_PAUSED_SET
#        LINUX_GAME_WRITER
set -uo pipefail
linux_tool="$1"
linux_paused="$2"
windows_tool="$3"
windows_paused="$4"
game_writer="$5"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/cmake/wine-env.sh"
bm_test_session_env
bm_wine_prefix_ready || { echo "cannot prepare the Wine prefix $WINEPREFIX" >&2; exit 1; }
bm_wine_boot 60

work="$(mktemp -d /tmp/brindlemark-cross.XXXXXX)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

game="$work/game.exe"
wine_game="Z:${game//\//\\}"
win() { echo "Z:${1//\//\\}"; }

# The journal of both worlds' tools in the work folder, as each world names it.
export BRINDLEMARK_JOURNAL_FOLDER="$work/journal"
wine_journaled=(env "BRINDLEMARK_JOURNAL_FOLDER=$(win "$work/journal")" wine)

# A Windows program of the game's size whose slots are 1, 2, 3, 4.
"$game_writer" "$work/template.exe" 1 2 3 4 || { echo "cannot write the game file" >&2; exit 1; }
make_game() {
  rm -f "$game"
  cp "$work/template.exe" "$game"
}
slots() { od -An -td2 -j 18507796 -N 8 "$game" | tr -s ' ' | sed 's/^ //'; }

# wait_file FILE: polls for up to 20 s.
wait_file() {
  local i
  for i in $(seq 200); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}
# keeps_running PID SECONDS: the program is still at work after that long (a Linux program that
# ignored the lock would be done in a few milliseconds).
keeps_running() {
  local i
  for i in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 1
    sleep 0.1
  done
}
# start NAME COMMAND...: in the background, output in $work/NAME.out and .err; $last the pid.
start() {
  local name="$1"
  shift
  "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  last=$!
  pids+=("$last")
}
finish() {  # finish PID: its exit status
  local status=0
  wait "$1" || status=$?
  return "$status"
}
# Now and then Wine ends a starting program within milliseconds, before it ran at all (status 1,
# not a word; see tests/e2e/driver.sh): the helpers below start such a program once more.
# ended_unstarted NAME PID: the program has ended that way ($status: how it ended).
ended_unstarted() {
  status=0
  wait "$2" || status=$?
  [ "$status" -eq 1 ] && [ ! -s "$work/$1.out" ] && [ ! -s "$work/$1.err" ]
}
# wine_keeps_running NAME SECONDS ARG...: starts the Windows program ($last) and checks that it
# is still at work after that long (a program that ignored the lock would be done well before).
wine_keeps_running() {
  local name="$1" seconds="$2" attempt i
  shift 2
  for attempt in 1 2; do
    start "$name" "${wine_journaled[@]}" "$@"
    for i in $(seq $((seconds * 10))); do
      if ! kill -0 "$last" 2>/dev/null; then
        if ended_unstarted "$name" "$last" && [ "$attempt" -eq 1 ]; then
          echo "Wine ended $name before it ran; starting it once more" >&2
          continue 2
        fi
        return 1
      fi
      sleep 0.1
    done
    return 0
  done
}
# A paused writer ($writer): started, and waited for until it holds the lock with the slots read.
paused_linux() {  # paused_linux NAME SLOT=ID
  rm -f "$work/$1.paused" "$work/$1.go"
  start "$1" "$linux_paused" "$game" "$2" --paused "$work/$1.paused" --go "$work/$1.go"
  writer=$last
  wait_file "$work/$1.paused" || fail "$1: the Linux writer never paused"
}
paused_windows() {  # paused_windows NAME SLOT=ID [--at-mapping]
  local attempt i
  rm -f "$work/$1.paused" "$work/$1.go"
  for attempt in 1 2; do
    start "$1" "${wine_journaled[@]}" "$windows_paused" "$wine_game" "$2" \
      --paused "$(win "$work/$1.paused")" --go "$(win "$work/$1.go")" "${@:3}"
    writer=$last
    for i in $(seq 200); do
      [ -e "$work/$1.paused" ] && return 0
      if ! kill -0 "$last" 2>/dev/null; then
        if ended_unstarted "$1" "$last" && [ "$attempt" -eq 1 ]; then
          echo "Wine ended $1 before it ran; starting it once more" >&2
          continue 2
        fi
        break
      fi
      sleep 0.1
    done
    break
  done
  fail "$1: the Windows writer never paused: $(cat "$work/$1.err")"
}
# wine_run NAME ARG...: the Windows program to its end ($status).
wine_run() {
  local name="$1" attempt
  shift
  for attempt in 1 2; do
    status=0
    "${wine_journaled[@]}" "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" || status=$?
    if [ "$status" -ne 1 ] || [ -s "$work/$name.out" ] || [ -s "$work/$name.err" ]; then return; fi
    echo "Wine ended $name before it ran; starting it once more" >&2
  done
}

# 1. The Linux writer holds the block between its read and its write; the Windows tool's set of
#    another slot waits for it, then writes on top of the Linux value.
make_game
paused_linux linux 2=222
wine_keeps_running wine_set 2 "$windows_tool" set "$wine_game" 1=111 ||
  fail "the Windows set did not wait for the Linux writer's lock: $(cat "$work/wine_set.err")"
wine_set=$last
[ "$(slots)" = "1 2 3 4" ] || fail "the file changed while the Linux writer held it: $(slots)"
touch "$work/linux.go"
finish "$writer" || fail "the Linux writer failed: $(cat "$work/linux.err")"
finish "$wine_set" || fail "the Windows set failed: $(cat "$work/wine_set.err")"
[ "$(slots)" = "111 222 3 4" ] || fail "Windows set against a paused Linux writer left $(slots)"
pids=()

# 2. The Windows writer holds the block; the Linux tool's set waits for it.
make_game
paused_windows windows 1=111
start linux_set "$linux_tool" set "$game" 2=222
linux_set=$last
keeps_running "$linux_set" 1 || fail "the Linux set did not wait for the Windows writer's lock: $(cat "$work/linux_set.err")"
touch "$work/windows.go"
finish "$writer" || fail "the Windows writer failed: $(cat "$work/windows.err")"
finish "$linux_set" || fail "the Linux set failed: $(cat "$work/linux_set.err")"
[ "$(slots)" = "111 222 3 4" ] || fail "Linux set against a paused Windows writer left $(slots)"
pids=()

# 3. Readers wait for the other world's writer and read what it left, never the block half
#    written: show under Wine while the Linux writer is paused, and the other way round.
make_game
paused_linux linux 2=222
wine_keeps_running wine_show 2 "$windows_tool" show "$wine_game" ||
  fail "the Windows show did not wait for the Linux writer"
touch "$work/linux.go"
finish "$last" || fail "the Windows show failed: $(cat "$work/wine_show.err")"
[[ "$(tr -d '\r' <"$work/wine_show.out")" == $'1\t1\n2\t222\n'* ]] ||
  fail "the Windows show read [$(cat "$work/wine_show.out")]"
wait "$writer"
pids=()
paused_windows windows 3=333
start linux_show "$linux_tool" show "$game"
keeps_running "$last" 1 || fail "the Linux show did not wait for the Windows writer"
touch "$work/windows.go"
finish "$last" || fail "the Linux show failed: $(cat "$work/linux_show.err")"
[[ "$(cat "$work/linux_show.out")" == *$'\n3\t333\tS.S.C. NAPOLI\n'* || "$(cat "$work/linux_show.out")" == *$'\n3\t333\n'* ]] ||
  fail "the Linux show read [$(cat "$work/linux_show.out")]"
wait "$writer"
pids=()

# 4. A Linux program that takes no lock cuts the file short while the Windows writer is paused
#    between its read and its write, or between mapping the block's page and copying into it;
#    cut to 4096 bytes (the block's page gone) or inside the block (its page still there, the
#    bytes past the new end dropped): the write fails, saying so, and the file stays short.
for at in read mapping; do
  for cut in 4096 18507800; do
    make_game
    paused_windows windows 1=111 $([ "$at" = mapping ] && echo --at-mapping)
    truncate -s "$cut" "$game"
    touch "$work/windows.go"
    if finish "$writer"; then
      fail "the Windows write into a file cut to $cut at the $at reported success"
    fi
    grep -q 'was cut short by another program' "$work/windows.err" ||
      fail "the cut to $cut at the $at during the Windows write: [$(cat "$work/windows.err")]"
    [ "$(stat -c %s "$game")" -eq "$cut" ] ||
      fail "the Windows write grew the file cut to $cut at the $at to $(stat -c %s "$game") bytes"
    pids=()
  done
done

# 5. A lock held longer than the wait: the Windows set gives up after it with the held file's
#    message and the way out, and writes nothing.
make_game
paused_linux linux 2=222
wine_run held "$windows_tool" set "$wine_game" 1=111
[ "$status" -eq 4 ] || fail "the Windows set against a lock held too long: exit $status"
[[ "$(tr -d '\r' <"$work/held.err")" == *'is in use by another program, which has held its lock for 5 seconds; it was not changed. Try again once the program that holds its lock has finished.'* ]] ||
  fail "the Windows set against a lock held too long said [$(cat "$work/held.err")]"
touch "$work/linux.go"
finish "$writer" || fail "the Linux writer failed: $(cat "$work/linux.err")"
[ "$(slots)" = "1 222 3 4" ] || fail "after the refused Windows set the file holds $(slots)"
pids=()

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
