# Sourced: bm_start_xvfb starts a private X server for windows under test and exports DISPLAY;
# bm_stop_xvfb ends it. There is no window manager on it.
bm_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
      Xvfb ":${n}" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      BM_XVFB_PID=$!
      local waited=0
      while [ ! -e "/tmp/.X11-unix/X${n}" ]; do
        sleep 0.1
        waited=$((waited + 1))
        if ! kill -0 "$BM_XVFB_PID" 2>/dev/null || [ $waited -gt 100 ]; then
          echo "Xvfb did not start on :${n}" >&2
          return 1
        fi
      done
      export DISPLAY=":${n}"
      return 0
    fi
  done
  echo "no free X display number for Xvfb" >&2
  return 1
}

bm_stop_xvfb() {
  if [ -n "${BM_XVFB_PID:-}" ]; then
    kill "$BM_XVFB_PID" 2>/dev/null || true
    wait "$BM_XVFB_PID" 2>/dev/null || true
    BM_XVFB_PID=""
  fi
}
