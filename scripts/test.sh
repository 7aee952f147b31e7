#!/usr/bin/env bash
# Builds both builds and runs every test tier: portable tests natively under ASan/UBSan, bounded
# fuzz runs, then the Windows build's tests under Wine and Xvfb (unit, window and end-to-end; the
# tier's test session starts its own Xvfb). Every tier runs even when one fails; the last line
# sums them all up, and the exit status is 0 only when every tier passed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/deps.sh
bm_install_packages

started=$SECONDS
summary=()
failed=0
# run_tier NAME PRESET: builds and tests one preset; keeps its line of the summary.
run_tier() {
  local name="$1" preset="$2" log
  log="$(mktemp /tmp/brindlemark-ctest.XXXXXX)"
  local build_start=$SECONDS status=0
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  local test_start=$SECONDS
  ctest --preset "$preset" 2>&1 | tee "$log" || status=1
  local counts
  counts="$(sed -n 's/^.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$log" | tail -1)"
  rm -f "$log"
  if [ -z "$counts" ]; then
    summary+=("$name: no test result")
    failed=1
    return 0
  fi
  local bad=${counts% *} total=${counts#* }
  summary+=("$name $((total - bad))/$total in $((SECONDS - test_start)) s (build $((test_start - build_start)) s)")
  if [ "$bad" -ne 0 ] || [ $status -ne 0 ]; then failed=1; fi
}

# If ctest is cut short, its test session's cleanup never runs: end the session here.
trap 'bash tests/session/session.sh stop >/dev/null 2>&1 || true' EXIT

echo "== native build and portable tests (AddressSanitizer, UBSan)"
run_tier native native
echo "== fuzz targets, bounded runs"
run_tier fuzz fuzz
echo "== Windows build, tests under Wine and Xvfb"
run_tier windows windows

verdict="all passed"
[ $failed -eq 0 ] || verdict="FAILED"
line="$(IFS=';'; echo "${summary[*]}")"
echo "== test summary: ${line//;/, }; $verdict in $((SECONDS - started)) s"
exit $failed
