#!/usr/bin/env bash
# CMAKE_CROSSCOMPILING_EMULATOR: runs a Windows test program under Wine in the project's prefix,
# on the test session's lane that ctest gave the test when a session runs.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
bm_test_session_env
bm_wine_prefix_ready || { echo "wine-run: cannot prepare the Wine prefix $WINEPREFIX" >&2; exit 125; }
# A session booted here (listing the tests before the session starts) ends a minute after the
# last program; the test session itself keeps it up until it stops.
bm_wine_boot 60

# Anything but a GoogleTest program runs as it is.
case " $* " in
  *" --gtest_"*) ;;
  *) exec wine "$@" ;;
esac
# A GoogleTest program prints before anything else it does. Now and then (seen about once in
# 2,000 starts here, with both lanes busy) Wine ends a starting process within milliseconds,
# with status 1 and not a word, before the program ran at all; start such a program once more,
# and say so. A program that printed anything keeps its own result.
log="$(mktemp /tmp/brindlemark-wine-run.XXXXXX)"
trap 'rm -f "$log"' EXIT
for attempt in 1 2; do
  wine "$@" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ -s "$log" ] || [ "$attempt" -eq 2 ]; then break; fi
  echo "wine-run: Wine ended the test program with status $status before it printed anything;" \
       "starting it once more" >&2
done
exit "$status"
