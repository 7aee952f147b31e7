#!/usr/bin/env bash
# CMAKE_CROSSCOMPILING_EMULATOR: runs a Windows test program under Wine in the project's prefix,
# on the test session's lane that ctest gave the test when a session runs.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
bm_test_session_env
bm_wine_prefix_ready || { echo "wine-run: cannot prepare the Wine prefix $WINEPREFIX" >&2; exit 125; }
# A session booted here (listing the tests before the session starts) ends a minute after the
# last program; the test session itself keeps it up until it stops.
bm_wine_boot 60
exec wine "$@"
