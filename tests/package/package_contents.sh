#!/usr/bin/env bash
# The ZIP that ships the Windows programs, made by CPack from this build: its name carries the
# project version, it holds exactly the two programs, their sounds and the README, and both
# programs carry that version in their version resource and their manifest.
#   package_contents.sh CPACK CPACK_CONFIG VERSION
set -euo pipefail
cpack="$1"
config="$2"
version="$3"
work="$(mktemp -d /tmp/brindlemark-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$config" -G ZIP -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not make the ZIP"; }
top="brindlemark-${version}-win64"
zip="$work/$top.zip"
[ -f "$zip" ] || fail "no $top.zip; cpack made: $(cd "$work" && ls -- *.zip 2>/dev/null)"

listing="$(cd "$work" && cmake -E tar tf "$zip" | sed 's:/$::' | sort)"
expected="$(printf '%s\n' "$top/README.md" "$top/brindlemark-slots.exe" \
  "$top/brindlemark.exe" "$top/resources" "$top/resources/click.wav" \
  "$top/resources/over.wav" | sort)"
if [ "$listing" != "$expected" ]; then
  echo "expected:" >&2; echo "$expected" >&2
  echo "found:" >&2; echo "$listing" >&2
  fail "the ZIP's contents differ"
fi
echo "contents of $top.zip:"
echo "$listing"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
for exe in brindlemark.exe brindlemark-slots.exe; do
  file="$work/unpacked/$top/$exe"
  # The version resource's strings are UTF-16: each name is followed by its value.
  for key in FileVersion ProductVersion; do
    value="$(strings -el "$file" | grep -A1 -x "$key" | sed -n 2p)"
    [ "$value" = "$version" ] || fail "$exe: $key is '$value', not $version"
  done
  original="$(strings -el "$file" | grep -A1 -x OriginalFilename | sed -n 2p)"
  [ "$original" = "$exe" ] || fail "$exe: OriginalFilename is '$original'"
  # grep reads all of it (no -q): an early exit would end strings with SIGPIPE, which pipefail
  # reports as a failure whenever strings has not finished writing by then.
  strings "$file" | grep "<assemblyIdentity type=\"win32\" name=\"Brindlemark\.[A-Za-z]*\" version=\"$version\.0\"" >/dev/null ||
    fail "$exe: its manifest does not carry version $version.0"
  echo "$exe: version $version in its version resource and manifest"
done
