# Sourced by the scripts that drive a real program under Wine on the test session's X display
# (the end-to-end runs and the screen reader's view). Puts the script on its lane, makes its
# work folder ($work, removed at exit together with the program in $app_pid), and gives the
# waits every such script uses, and fail MESSAGE, which keeps the screen at the failure in
# $screenshot; a script that keeps something else defines its own fail after this. Set
# wait_seconds before a wait_for to wait longer than 20 s.
#   source "$root/tests/e2e/driver.sh" NAME       (the work folder is /tmp/brindlemark-NAME.*)
source "$root/cmake/wine-env.sh"
bm_test_session_env
if [ -z "${DISPLAY:-}" ]; then
  echo "no X display: run this through ctest, whose test session starts Xvfb" >&2
  exit 1
fi
bm_wine_prefix_ready

work="$(mktemp -d "/tmp/brindlemark-$1.XXXXXX")"
app_pid=""
# The journal of slot writes lives in the work folder, never the user's: the Windows programs
# get it as a Windows path; a Linux program a script runs gets $linux_journal, the same folder.
export BRINDLEMARK_JOURNAL_FOLDER="Z:${work//\//\\}\\journal"
linux_journal="$work/journal"
bm_driver_cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap bm_driver_cleanup EXIT

# wait_for WHAT COMMAND...: polls the command every 0.1 s for up to $wait_seconds (20) s.
wait_seconds=20
wait_for() {
  local what="$1"
  shift
  local i
  for i in $(seq $((wait_seconds * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}
visible_window() { xdotool search --onlyvisible --name "$1"; }
no_visible_window() { ! xdotool search --onlyvisible --name "$1"; }
# stays_absent WHAT NAME: fails if a window of that name shows up within 1.5 s (the time a
# "Ready!!!" box takes to come up here is well under 0.3 s).
stays_absent() {
  local i
  for i in $(seq 15); do
    if visible_window "$2" >/dev/null 2>&1; then fail "$1"; fi
    sleep 0.1
  done
}

# Now and then Wine ends a starting process within milliseconds, before it ran at all (status
# 1, not a word; seen for the test programs about once in 2,000 starts with both lanes busy).
# The two helpers below start such a program once more, and say so; a program that printed
# anything, or showed its window, keeps its own result.

# start_app EXE WINDOW [ARG...]: starts the program in its folder in the background ($app_pid,
# its output in $work/app.log) with the arguments given, and waits for its visible window of that
# name (a grep pattern).
start_app() {
  local exe="$1" window="$2" attempt i
  shift 2
  for attempt in 1 2; do
    (cd "$(dirname "$exe")" && exec wine "$exe" "$@" </dev/null >"$work/app.log" 2>&1) &
    app_pid=$!
    for i in $(seq $((wait_seconds * 10))); do
      if visible_window "$window" >/dev/null 2>&1; then return 0; fi
      if ! kill -0 "$app_pid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null || [ -s "$work/app.log" ] || [ "$attempt" -eq 2 ]; then
      break
    fi
    wait "$app_pid" 2>/dev/null || true
    echo "driver: Wine ended $(basename "$exe") before it showed a window or printed anything;" \
         "starting it once more" >&2
  done
  fail "timed out waiting for the window \"$window\" of $(basename "$exe")"
}

# write_game FILE SLOT1 SLOT2 SLOT3 SLOT4: the tests' game file at FILE, a small Windows program
# of the game's size (tests/portable/write_game_program.cpp), made by the .exe in $game_writer.
write_game() {
  local file="$1"
  shift
  wine_client "$work/writer.out" "$work/writer.err" "$game_writer" "Z:${file//\//\\}" "$@" ||
    fail "cannot write the game file $file: $(cat "$work/writer.err")"
}

# wine_client OUT ERR PROGRAM ARG...: runs the Windows program to its end, its output in OUT
# (carriage returns removed) and ERR; the status is the program's.
wine_client() {
  local out="$1" err="$2" status attempt
  shift 2
  for attempt in 1 2; do
    status=0
    wine "$@" </dev/null >"$out.raw" 2>"$err" || status=$?
    tr -d '\r' <"$out.raw" >"$out"
    rm -f "$out.raw"
    if [ "$status" -eq 0 ] || [ -s "$out" ] || [ -s "$err" ] || [ "$attempt" -eq 2 ]; then break; fi
    echo "driver: Wine ended $(basename "$1") with status $status before it printed anything;" \
         "starting it once more" >&2
  done
  return "$status"
}

# Says what failed, keeps the screen as it was in $screenshot, and ends the script.
fail() {
  echo "FAIL: $*" >&2
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$screenshot" 2>/dev/null && echo "screen at the failure: $screenshot" >&2
  exit 1
}
