# Sourced by the scripts that run Wine: the project's own prefix and a quiet, crash-dialog-free setup.
# Callers may set WINEPREFIX themselves; otherwise the prefix lives in the build folder.
_bm_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export WINEPREFIX="${WINEPREFIX:-${_bm_root}/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No audio driver (no device here, and no noise from probing one); no crash debugger that would
# open a modal window and hang a test.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winealsa.drv,winepulse.drv=d;winedbg.exe=d;mshtml=d}"
# A test that needs system DLLs to be missing names them here (comma-separated).
if [ -n "${BRINDLEMARK_WINE_MISSING_DLLS:-}" ]; then
  WINEDLLOVERRIDES="${WINEDLLOVERRIDES};${BRINDLEMARK_WINE_MISSING_DLLS}=d"
fi
export WINEARCH=win64

# Creates the prefix once: boot, Wine's own fonts (Debian's Wine does not find them otherwise),
# crash dialog off, and no browser window for opened addresses.
bm_wine_prefix_ready() {
  if [ -f "$WINEPREFIX/.brindlemark-ready" ]; then return 0; fi
  mkdir -p "$WINEPREFIX"
  wine wineboot --init </dev/null >/dev/null 2>&1 || return 1
  wineserver -w
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -f /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.brindlemark-ready"
}

# Starts the Wine session with its output detached, so that the services it starts do not hold
# the caller's output pipe open (each later Wine process then starts in a few tens of ms).
# bm_wine_boot [SECONDS]: the server stays that long after the last program ends (default:
# until bm_wine_stop). Does nothing when the session of this prefix already runs.
bm_wine_boot() {
  bm_wine_prefix_ready || return 1
  if wineserver "-p${1:-}" </dev/null >/dev/null 2>&1; then
    wine cmd /c exit </dev/null >/dev/null 2>&1
  fi
  return 0
}

# The test session (tests/session/session.sh) records its lanes here (an X display and a Wine
# prefix each), so that every test of the tier finds them, whoever started ctest.
# bm_test_session_env puts the caller on the lane ctest gave it (CTEST_RESOURCE_GROUP_0_LANES,
# "id:N,slots:1"), or on lane 0.
BM_TEST_SESSION_FILE="${WINEPREFIX}-test-session.env"
bm_test_session_env() {
  [ -f "$BM_TEST_SESSION_FILE" ] || return 0
  local lane=0
  case "${CTEST_RESOURCE_GROUP_0_LANES:-}" in
    id:*) lane="${CTEST_RESOURCE_GROUP_0_LANES#id:}"; lane="${lane%%,*}" ;;
  esac
  local display prefix
  display="$(sed -n "s/^DISPLAY_${lane}=//p" "$BM_TEST_SESSION_FILE")"
  prefix="$(sed -n "s/^PREFIX_${lane}=//p" "$BM_TEST_SESSION_FILE")"
  [ -n "$display" ] && export DISPLAY="$display"
  [ -n "$prefix" ] && export WINEPREFIX="$prefix"
  return 0
}

bm_wine_stop() {
  wineserver -k >/dev/null 2>&1 || true
}
