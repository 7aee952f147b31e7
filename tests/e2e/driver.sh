# Sourced by the scripts that drive a real program under Wine on the test session's X display
# (the end-to-end runs and the screen reader's view). Puts the script on its lane, makes its
# work folder ($work, removed at exit together with the program in $app_pid), and gives the
# waits every such script uses. The script defines fail MESSAGE itself: what it keeps for a
# failure differs. Set wait_seconds before a wait_for to wait longer than 20 s.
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
