#!/usr/bin/env bash
# Runs the built brindlemark-slots as a separate process: arguments with blanks and non-ASCII
# letters, exit statuses, stdout and stderr, the bytes on disk, and undo through the journal.
#   slot_tool_process_test.sh WRITE_GAME_PROGRAM [RUNNER...] PROGRAM
#   (RUNNER: the emulator for the .exe, which runs WRITE_GAME_PROGRAM too)
set -uo pipefail
export LC_ALL=C.UTF-8
writer="$1"
shift
tool=("$@")
runner=("${tool[@]:0:${#tool[@]}-1}")
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
# The journal and the settings folder of this run's own, never the user's (under Wine as
# Windows paths).
mkdir journal settings
windows_path() { echo "Z:${1//\//\\}"; }
if [ "${#tool[@]}" -eq 1 ]; then
  export BRINDLEMARK_JOURNAL_FOLDER="$work/journal"
  export BRINDLEMARK_SETTINGS_FOLDER="$work/settings"
  shown_path() { echo "$1"; }
else
  export BRINDLEMARK_JOURNAL_FOLDER="Z:${work//\//\\}\\journal"
  export BRINDLEMARK_SETTINGS_FOLDER="$(windows_path "$work/settings")"
  shown_path() { windows_path "$1"; }
fi

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# run ARGS...: sets status, out and err (Windows line ends removed).
run() {
  "${tool[@]}" "$@" >out.txt 2>err.txt
  status=$?
  out="$(tr -d '\r' <out.txt)"
  err="$(tr -d '\r' <err.txt)"
}

expect_status() {  # WANT WHAT
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, expected $1; stderr: $err"
}

slot_bytes() { od -An -tx1 -j 18507796 -N 8 "$1" | tr -d ' \n'; }

# A Windows program of the game's size, slots 100, -1, 327, 0.
game="Spiel ü 1.exe"
"${runner[@]}" "$writer" "$game" 100 -1 327 0 || { echo "FAIL: cannot write the game file" >&2; exit 1; }
length=$(stat -c %s "$game")

run show "$game"
expect_status 0 "show"
want=$'1\t100\tMANCHESTER UNITED\n2\t-1\n3\t327\tS.S.C. NAPOLI\n4\t0'
[ "$out" = "$want" ] || fail "show printed [$out]"
[ -z "$err" ] || fail "show wrote to stderr: $err"

run set "$game" "1=fc porto" 4=101.5
expect_status 0 "set"
want=$'1\t100\tMANCHESTER UNITED\t->\t192\tFC PORTO\n4\t0\t\t->\t102\t'
[ "$out" = "$want" ] || fail "set printed [$out]"
[ "$(slot_bytes "$game")" = "c000ffff47016600" ] || fail "set wrote $(slot_bytes "$game")"
[ "$(stat -c %s "$game")" = "$length" ] || fail "set changed the length"

# undo puts back what set found, through the journal: the same bytes as before the set.
run undo "$game"
expect_status 0 "undo"
[ "$(slot_bytes "$game")" = "6400ffff47010000" ] || fail "undo left $(slot_bytes "$game")"
[ -s journal/journal.txt ] || fail "set and undo wrote no journal into BRINDLEMARK_JOURNAL_FOLDER"
run history "$game"
expect_status 0 "history"
[[ "$out" == *$'\tundo\tcomplete\t'*$'\twrite\tcomplete\t'* ]] || fail "history printed [$out]"
run undo "$game"
expect_status 0 "a second undo"
[ "$(slot_bytes "$game")" = "c000ffff47016600" ] || fail "a second undo left $(slot_bytes "$game")"

# A file that is not a Windows program: show warns, set refuses it without --force.
truncate -s "$length" notes.exe
run show notes.exe
expect_status 0 "show of a file that is not a program"
[[ "$err" == *'warning: "notes.exe" is not a Windows program (no DOS header'* ]] ||
  fail "not a program: stderr [$err]"
run set notes.exe 1=100
expect_status 5 "set of a file that is not a program"
[ "$(slot_bytes notes.exe)" = "0000000000000000" ] || fail "a refused set wrote the file"

before="$(md5sum <"$game")"
run set "$game" 2=SANTOS 3=abc
expect_status 3 "set with abc"
[[ "$err" == *'slot 3: "abc" is neither a team name'* ]] || fail "abc: stderr [$err]"
[ -z "$out" ] || fail "abc: stdout [$out]"
[ "$(md5sum <"$game")" = "$before" ] || fail "a failed set changed the file"

run set "$game" 9=SANTOS
expect_status 2 "set with slot 9"

# An empty FILE arrives as an empty argument and is a usage error, not a missing file.
run show ""
expect_status 2 "show of an empty FILE"
[[ "$err" == 'brindlemark-slots: FILE is empty: '* ]] || fail "empty FILE: stderr [$err]"

# A value that holds a terminal command is quoted with its control characters escaped.
run set "$game" $'3=\e[31m1'
expect_status 3 "set with an escape sequence"
[[ "$err" == *'slot 3: "\e[31m1" is neither'* ]] || fail "escape: stderr [$err]"
if grep -q $'\e' err.txt; then fail "a raw ESC reached stderr"; fi

# Output that cannot be written: said on stderr with the system's reason, exit status 1.
"${tool[@]}" teams >/dev/full 2>err.txt
status=$?
err="$(tr -d '\r' <err.txt)"
expect_status 1 "teams >/dev/full"
[[ "$err" == *'brindlemark-slots: cannot write the output (the system says: '*', error '*'). The command itself was carried out.'* ]] ||
  fail "/dev/full: stderr [$err]"

run show "nicht da ü.exe"
expect_status 4 "show of a missing file"
[[ "$err" == *'Cannot open "nicht da ü.exe" for reading (the system says: '*', error 2).' ]] ||
  fail "missing: stderr [$err]"
[ ! -e "nicht da ü.exe" ] || fail "show created the missing file"

cp "$game" -- "-dash.exe"
run show --json -- -dash.exe
expect_status 0 "show -- -dash.exe"
[[ "$out" == '{"slots":[{"slot":1,"id":192,"name":"FC PORTO"},'* ]] || fail "--json: [$out]"

# A FIFO is refused without being opened: the program waiting to write into it keeps waiting.
# (Under Wine the tool learns the kind from the file's attributes, which opens nothing.)
mkfifo "fifo.exe"
(exec 3>fifo.exe; touch released) &
writer=$!
run show fifo.exe
expect_status 4 "show of a FIFO"
[[ "$err" == *'"fifo.exe" is '*', not a file; it was not opened.'* ]] || fail "FIFO: stderr [$err]"
run set fifo.exe 1=1
expect_status 4 "set of a FIFO"
sleep 0.5
[ ! -e released ] || fail "the FIFO's writer was let go"
exec 4<fifo.exe  # our own reader lets it go: the check above could have seen it
wait "$writer"
exec 4<&-
[ -e released ] || fail "the FIFO's writer was never let go"

# The team lists: teams.txt beside the program first, then in the settings folder; a clash of
# the second with the first is named on stderr with status 0. A FIFO where the settings
# folder's list should be is refused without being opened, and the rest is read. Listing the
# teams writes nothing anywhere.
mkdir bin
cp "${tool[-1]}" bin/
listing_tool=("${runner[@]}" "$work/bin/$(basename "${tool[-1]}")")
printf '1500 BARCELONA\r\n' >bin/teams.txt
printf '1600 LAZIO\n1500 OTHER\n' >settings/teams.txt
"${listing_tool[@]}" teams >out.txt 2>err.txt
status=$?
out="$(tr -d '\r' <out.txt)"
err="$(tr -d '\r' <err.txt)"
expect_status 0 "teams with two team lists"
program_list="$(shown_path "$work/bin/teams.txt")"
settings_list="$(shown_path "$work/settings/teams.txt")"
want=$'1263\tPENAROL\tbuilt-in\n1500\tBARCELONA\t'"$program_list"$':1\n1600\tLAZIO\t'"$settings_list"$':1'
[[ "$out" == *"$want" ]] || fail "teams printed [$out], not ending in [$want]"
[ "$err" = "brindlemark-slots: $settings_list: line 2 skipped: identifier 1500 is listed already: 1500 BARCELONA (line 1 of $program_list)" ] ||
  fail "teams: stderr [$err]"
rm settings/teams.txt
mkfifo settings/teams.txt
(exec 3>settings/teams.txt; touch released-list) &
writer=$!
"${listing_tool[@]}" teams >out.txt 2>err.txt
status=$?
err="$(tr -d '\r' <err.txt)"
expect_status 0 "teams with a FIFO for a team list"
[[ "$err" == "brindlemark-slots: $settings_list: not read: it is a "*"FIFO"*", not a file" ]] ||
  fail "a FIFO for a team list: stderr [$err]"
grep -q $'1500\tBARCELONA' out.txt || fail "the program folder's list was not read beside the FIFO"
sleep 0.5
[ ! -e released-list ] || fail "the team list FIFO's writer was let go"
exec 4<settings/teams.txt
wait "$writer"
exec 4<&-
[ "$(ls bin settings | tr '\n' ' ')" = "bin: brindlemark-slots$( [ "${#tool[@]}" -eq 1 ] || echo .exe) teams.txt  settings: teams.txt " ] ||
  fail "teams wrote something: $(ls bin settings | tr '\n' ' ')"
rm -r bin settings/teams.txt

# A name whose bytes are not UTF-8 is shown with those bytes escaped, never as other letters.
if [ "${#tool[@]}" -eq 1 ]; then
  run show $'miss\xff.exe'
  expect_status 4 "show of a name that is not UTF-8"
  [[ "$err" == *'"miss\xff.exe"'* ]] || fail "not UTF-8: stderr [$err]"
fi

# A full disk and a read-only mount, where this machine lets us mount a small tmpfs (as root);
# the Linux program only: Wine's server would not see a mount made in this namespace.
if [ "${#tool[@]}" -eq 1 ] && unshare -m true 2>/dev/null; then
  cat >mounts.sh <<'EOF'
set -u
tool="$1"
mkdir -p full ro
mount -t tmpfs -o size=64k tmpfs full || exit 3
truncate -s 18507804 full/game.exe  # sparse: the block's page needs room of its own
head -c 1M /dev/zero >full/filler 2>/dev/null
"$tool" set --force full/game.exe 1=100 >/dev/null 2>full.err
echo "full $? $(stat -c %s full/game.exe)"
mount -t tmpfs -o size=32m tmpfs ro || exit 3
truncate -s 18507804 ro/game.exe
mount -o remount,ro ro || exit 3
"$tool" set --force ro/game.exe 1=100 >/dev/null 2>ro.err
echo "ro $?"
EOF
  mounts="$(unshare -m bash mounts.sh "${tool[0]}")"
  if [ -n "$mounts" ]; then
    [[ "$mounts" == *"full 4 18507804"* ]] || fail "set on a full disk: [$mounts]"
    [[ "$(cat full.err)" == *'Cannot write the slot block into "full/game.exe" (the system says: No space left on device, error 28).'* ]] ||
      fail "full disk: stderr [$(cat full.err)]"
    [[ "$mounts" == *"ro 4"* ]] || fail "set on a read-only mount: [$mounts]"
    [[ "$(cat ro.err)" == *'(the system says: Read-only file system, error 30). Copy the file somewhere writable, change the copy and copy it back.'* ]] ||
      fail "read-only mount: stderr [$(cat ro.err)]"
  else
    echo "no full disk or read-only mount here: mounting a tmpfs is not allowed"
  fi
fi

run
expect_status 2 "no arguments"
[[ "$err" == *'Try "brindlemark-slots --help".'* ]] || fail "no arguments: stderr [$err]"

run --version
expect_status 0 "--version"
[[ "$out" == "brindlemark-slots "[0-9]* ]] || fail "--version printed [$out]"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all checks passed"
