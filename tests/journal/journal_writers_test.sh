#!/usr/bin/env bash
# Programs that append to one journal at the same moment lose no record, tear none and leave
# none incomplete: the journal's lock orders them. Native build: two Linux programs. Windows
# build: two Windows programs under Wine and a Linux program (built here from the same sources),
# all on one folder, so the Windows lock (LockFileEx) and the Linux one (F_OFD_SETLK) must meet.
#   journal_writers_test.sh native WRITER
#   journal_writers_test.sh worlds SOURCE_ROOT RUNNER... WRITER_EXE
set -uo pipefail
mode="$1"
shift
work="$(mktemp -d)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
count=300
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Each writer: the command that starts it and how it spells the test's folder.
writers=()   # "native" or "windows"
if [ "$mode" = native ]; then
  linux=("$1")
  windows=()
  writers=(native native)
else
  root="$1"
  shift
  windows=("$@")
  # The Linux writer from the portable sources (every file of teams/, slots/ and journal/ but
  # the Windows calls, and the texts of basics/ that they are written with), as the native build
  # compiles them.
  linux=("$work/journal_writer")
  slots=("$root/basics/joined_text.cpp" "$root/basics/decimal_text.cpp" "$root/basics/expected.cpp"
         "$root/basics/system_calls_posix.cpp" "$root/basics/first_places.cpp")
  for source in "$root"/teams/*.cpp "$root"/slots/*.cpp "$root"/journal/*.cpp; do
    case "$source" in *_win32.cpp) ;; *) slots+=("$source") ;; esac
  done
  if ! g++ -std=c++23 -O1 -I"$root" -o "$work/journal_writer" \
      "$root/tests/journal/journal_writer.cpp" "$root/tests/portable/test_files.cpp" \
      "${slots[@]}"; then
    echo "FAIL: the Linux writer did not build" >&2
    exit 1
  fi
  writers=(native windows windows)
fi

# A Linux path as a Windows program under Wine names it.
windows_path() { local path="$1"; echo "Z:${path//\//\\}"; }

start_writer() {  # INDEX
  local i="$1" kind="${writers[$1]}"
  if [ "$kind" = native ]; then
    "${linux[@]}" append "$work/journal" "$count" "$i" "$work/ready$i" "$work/go" \
      >"$work/out$i" 2>&1 &
  else
    "${windows[@]}" append "$(windows_path "$work/journal")" "$count" "$i" \
      "$(windows_path "$work/ready$i")" "$(windows_path "$work/go")" >"$work/out$i" 2>&1 &
  fi
  pids[$i]=$!
}

for i in "${!writers[@]}"; do start_writer "$i"; done
# All of them ready before any starts; Wine now and then ends a program at its start without a
# word: such a writer is started once more.
for i in "${!writers[@]}"; do
  restarted=0
  for _ in $(seq 600); do
    [ -e "$work/ready$i" ] && break
    if ! kill -0 "${pids[$i]}" 2>/dev/null && [ $restarted -eq 0 ]; then
      echo "writer $i ended before it was ready ($(cat "$work/out$i")); starting it once more" >&2
      restarted=1
      start_writer "$i"
    fi
    sleep 0.1
  done
  [ -e "$work/ready$i" ] || { fail "writer $i was not ready within 60 s"; exit 1; }
done
touch "$work/go"
for i in "${!writers[@]}"; do
  wait "${pids[$i]}" || fail "writer $i (${writers[$i]}) failed: $(cat "$work/out$i")"
done
pids=()

total=$((count * ${#writers[@]}))
want="records $total complete $total damaged 0 distinct $total"
got="$("${linux[@]}" count "$work/journal" 2>&1)"
[ "$got" = "$want" ] || fail "the Linux reader found [$got], expected [$want]"
if [ ${#windows[@]} -gt 0 ]; then
  got="$("${windows[@]}" count "$(windows_path "$work/journal")" 2>&1 | tr -d '\r')"
  [ "$got" = "$want" ] || fail "the Windows reader found [$got], expected [$want]"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "journal writers at once (${writers[*]}): $total records, none lost"
