#!/usr/bin/env bash
# CMAKE_CROSSCOMPILING_EMULATOR: runs a Windows test program under Wine in the project's prefix.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
bm_wine_prefix_ready || { echo "wine-run: cannot prepare the Wine prefix $WINEPREFIX" >&2; exit 125; }
exec wine "$@"
