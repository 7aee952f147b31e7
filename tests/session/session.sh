#!/usr/bin/env bash
# The Windows tier's test session, run by ctest as the setup and cleanup of the fixture that
# every Wine test requires. It has LANES lanes, so that that many Wine tests run at once without
# meeting: each lane is a private Xvfb display (or, without Xvfb, the caller's DISPLAY for a
# single lane), a Wine prefix with its own Wine session (lane 0: the project's prefix, lane N:
# the prefix with "-laneN" appended), and a hidden window that holds that Wine's desktop up.
#   session.sh start HOLD_DESKTOP_EXE [LANES]   (default 1)
#   session.sh stop
# What runs where is recorded for cmake/wine-env.sh's bm_test_session_env, which puts a test on
# the lane that ctest gave it (its resource group "lanes", tests/session/CMakeLists.txt).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/cmake/wine-env.sh"
source "$root/scripts/xvfb.sh"
base_prefix="$WINEPREFIX"

recorded() { sed -n "s/^$1=//p" "$BM_TEST_SESSION_FILE" 2>/dev/null; }
lane_prefix() { if [ "$1" -eq 0 ]; then echo "$base_prefix"; else echo "${base_prefix}-lane$1"; fi; }

# Signals a process this script started, and only while it is still that program; prints its
# pid when it did.
signal_started() {
  local signal="$1" pid="$2" program="$3"
  [ -n "$pid" ] && grep -qa "$program" "/proc/$pid/cmdline" 2>/dev/null || return 0
  kill "-$signal" "$pid" 2>/dev/null && echo "$pid"
}

# Waits up to 5 s until each pid is gone, or a zombie that only waits for init to reap it.
wait_gone() {
  local pid i
  for pid in "$@"; do
    for i in $(seq 50); do
      grep -q '^State:[[:space:]]*[^Z]' "/proc/$pid/status" 2>/dev/null || break
      sleep 0.1
    done
  done
}

# All lanes at once: each lane's Wine ends, then its WM_STATE stand-in and its X server.
stop_session() {
  local lanes lane ended=() waiting=()
  lanes="$(recorded LANES)"
  for lane in $(seq 0 $((${lanes:-1} - 1))); do
    WINEPREFIX="$(lane_prefix "$lane")" wineserver -k >/dev/null 2>&1 &
    waiting+=($!)
  done
  wait "${waiting[@]}" 2>/dev/null
  for lane in $(seq 0 $((${lanes:-1} - 1))); do
    ended+=($(signal_started KILL "$(recorded "WM_STATE_PID_$lane")" wm_state))
    ended+=($(signal_started TERM "$(recorded "XVFB_PID_$lane")" '^Xvfb'))
  done
  wait_gone "${ended[@]}"
  rm -f "$BM_TEST_SESSION_FILE"
}

# The WM_STATE stand-in (wm_state.c) on the current DISPLAY, built once beside the prefix;
# prints its pid. Without it the tests pass as well, only slower.
start_wm_state() {
  local source="$root/tests/session/wm_state.c" program="${base_prefix}-wm_state"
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

# Lane N on DISPLAY: its Wine session and the hidden window that holds its desktop up.
start_wine_lane() {
  local lane="$1" holder="$2"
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
      echo "session: lane $lane on display $DISPLAY, prefix $WINEPREFIX"
      return 0
    fi
    if ! kill -0 "$holder_pid" 2>/dev/null; then
      echo "session: lane $lane: the desktop holder ended before its window existed:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "session: lane $lane: the desktop holder's window did not come up within 60 s" >&2
  return 1
}

start_session() {
  local holder="$1" lanes="$2"
  # A Wine session already running (booted while ctest listed the tests, or left by a run that
  # was cut short) has its desktop on another display or none: start afresh.
  stop_session
  local lane
  for lane in $(seq 0 $((lanes - 1))); do
    WINEPREFIX="$(lane_prefix "$lane")" wineserver -k >/dev/null 2>&1 || true
  done

  if ! command -v Xvfb >/dev/null 2>&1; then
    if [ -z "${DISPLAY:-}" ]; then
      echo "session: no X display for the window tests: DISPLAY is not set and Xvfb is not" \
           "installed (scripts/deps.sh installs it)" >&2
      return 1
    fi
    echo "session: Xvfb is not installed; the window tests run on DISPLAY=$DISPLAY, one at a time"
    lanes=1
  fi
  echo "LANES=$lanes" >"$BM_TEST_SESSION_FILE"
  for lane in $(seq 0 $((lanes - 1))); do
    local xvfb_pid="" wm_state_pid=""
    if command -v Xvfb >/dev/null 2>&1; then
      bm_start_xvfb || { echo "session: Xvfb did not start" >&2; return 1; }
      xvfb_pid="$BM_XVFB_PID"
      wm_state_pid="$(start_wm_state)"
    fi
    export WINEPREFIX
    WINEPREFIX="$(lane_prefix "$lane")"
    printf 'DISPLAY_%s=%s\nPREFIX_%s=%s\nXVFB_PID_%s=%s\nWM_STATE_PID_%s=%s\n' \
      "$lane" "$DISPLAY" "$lane" "$WINEPREFIX" "$lane" "$xvfb_pid" "$lane" "$wm_state_pid" \
      >>"$BM_TEST_SESSION_FILE"
    start_wine_lane "$lane" "$holder" || return 1
  done
}

case "${1:-}" in
  start)
    [ $# -ge 2 ] && [ $# -le 3 ] || { echo "usage: session.sh start HOLD_DESKTOP_EXE [LANES]" >&2; exit 2; }
    start_session "$2" "${3:-1}" || { stop_session; exit 1; }
    ;;
  stop) stop_session ;;
  *) echo "usage: session.sh start HOLD_DESKTOP_EXE [LANES] | session.sh stop" >&2; exit 2 ;;
esac
