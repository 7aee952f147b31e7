#!/usr/bin/env bash
# The Windows tier's test session, run by ctest as the setup and cleanup of the fixture that
# every Wine test requires:
#   session.sh start HOLD_DESKTOP_EXE   a private Xvfb display (or, without Xvfb, the caller's
#                                       DISPLAY), the Wine session of the project's prefix, and
#                                       a hidden window that holds Wine's desktop up
#   session.sh stop                     ends all three
# The display is recorded where cmake/wine-env.sh's bm_test_session_env finds it.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/cmake/wine-env.sh"
source "$root/scripts/xvfb.sh"

recorded() { sed -n "s/^$1=//p" "$BM_TEST_SESSION_FILE" 2>/dev/null; }

stop_session() {
  wineserver -k >/dev/null 2>&1 || true
  local pid
  pid="$(recorded WM_STATE_PID)"
  if [ -n "$pid" ] && grep -qa 'wm_state' "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
  fi
  pid="$(recorded XVFB_PID)"
  # Only the X server this script started, and only while it is still that process.
  if [ -n "$pid" ] && grep -qa '^Xvfb' "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  rm -f "$BM_TEST_SESSION_FILE"
}

# The WM_STATE stand-in (wm_state.c) on the private display, built once beside the prefix;
# prints its pid. Without it the tests pass as well, only slower.
start_wm_state() {
  local source="$root/tests/session/wm_state.c" program="${WINEPREFIX}-wm_state"
  if [ ! -x "$program" ] || [ "$source" -nt "$program" ]; then
    if ! cc -O2 -o "$program" "$source" -lX11 >/dev/null 2>&1; then
      echo "session: wm_state.c did not build (libx11-dev missing?); hiding a window with a" \
           "caption then costs Wine 2 s" >&2
      return 0
    fi
  fi
  "$program" </dev/null >/dev/null 2>&1 &
  echo $!
}

start_session() {
  local holder="$1"
  # A Wine session already running (booted while ctest listed the tests, or left by a run that
  # was cut short) has its desktop on another display or none: start afresh.
  stop_session

  local xvfb_pid=""
  if command -v Xvfb >/dev/null 2>&1; then
    bm_start_xvfb || { echo "session: Xvfb did not start" >&2; return 1; }
    xvfb_pid="$BM_XVFB_PID"
  elif [ -n "${DISPLAY:-}" ]; then
    echo "session: Xvfb is not installed; the window tests run on DISPLAY=$DISPLAY"
  else
    echo "session: no X display for the window tests: DISPLAY is not set and Xvfb is not" \
         "installed (scripts/deps.sh installs it)" >&2
    return 1
  fi
  local wm_state_pid=""
  [ -n "$xvfb_pid" ] && wm_state_pid="$(start_wm_state)"
  printf 'DISPLAY=%s\nXVFB_PID=%s\nWM_STATE_PID=%s\n' "$DISPLAY" "$xvfb_pid" "$wm_state_pid" \
    >"$BM_TEST_SESSION_FILE"

  bm_wine_boot || { echo "session: the Wine prefix $WINEPREFIX could not be prepared" >&2; return 1; }
  local ready="$WINEPREFIX/drive_c/brindlemark-session-ready"
  local log="$WINEPREFIX/drive_c/brindlemark-session.log"
  rm -f "$ready"
  # Detached from ctest's output, so that the test ends while the holder lives on.
  wine "$holder" 'C:\brindlemark-session-ready' </dev/null >"$log" 2>&1 &
  local holder_pid=$!
  local i
  for i in $(seq 600); do
    if [ -f "$ready" ]; then
      echo "session: display $DISPLAY, Wine's desktop held up by $(basename "$holder")"
      return 0
    fi
    if ! kill -0 "$holder_pid" 2>/dev/null; then
      echo "session: the desktop holder ended before its window existed:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "session: the desktop holder's window did not come up within 60 s" >&2
  return 1
}

case "${1:-}" in
  start)
    [ $# -eq 2 ] || { echo "usage: session.sh start HOLD_DESKTOP_EXE" >&2; exit 2; }
    start_session "$2" || { stop_session; exit 1; }
    ;;
  stop) stop_session ;;
  *) echo "usage: session.sh start HOLD_DESKTOP_EXE | session.sh stop" >&2; exit 2 ;;
esac
