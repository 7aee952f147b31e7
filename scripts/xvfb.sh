# Sourced: bm_start_xvfb starts a private X server for windows under test and exports DISPLAY;
# bm_stop_xvfb ends it. There is no window manager on it.
bm_start_xvfb() {
  # Xvfb picks a free display number itself and writes it once it accepts connections, so two
  # builds starting at the same moment never race for the same number.
  local number_file
  number_file="$(mktemp /tmp/brindlemark-xvfb.XXXXXX)"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" </dev/null >/dev/null 2>&1 &
  BM_XVFB_PID=$!
  local waited=0
  while ! grep -q '^[0-9]' "$number_file" 2>/dev/null; do
    sleep 0.1
    waited=$((waited + 1))
    if ! kill -0 "$BM_XVFB_PID" 2>/dev/null || [ $waited -gt 100 ]; then
      echo "Xvfb did not start" >&2
      kill "$BM_XVFB_PID" 2>/dev/null || true
      BM_XVFB_PID=""
      rm -f "$number_file"
      return 1
    fi
  done
  export DISPLAY=":$(head -1 "$number_file" | tr -dc 0-9)"
  rm -f "$number_file"
  return 0
}

bm_stop_xvfb() {
  if [ -n "${BM_XVFB_PID:-}" ]; then
    kill "$BM_XVFB_PID" 2>/dev/null || true
    wait "$BM_XVFB_PID" 2>/dev/null || true
    BM_XVFB_PID=""
  fi
}
