#!/usr/bin/env bash
# The ZIP that ships the Windows programs, made by CPack from this build: its name carries the
# project version, it holds exactly the two programs, their sounds, the player's guide as
# README.txt, the LICENSE and the example team list teams-example.txt (never a teams.txt);
# SHA256SUMS beside it matches it; the guide's list of the folder's
# files is the ZIP's own; and both programs carry the version in their version resource and
# their manifest.
#   package_contents.sh CPACK CPACK_CONFIG VERSION SOURCE_DIR
set -euo pipefail
cpack="$1"
config="$2"
version="$3"
source_dir="$4"
work="$(mktemp -d /tmp/brindlemark-package.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" --config "$config" -G ZIP -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not make the ZIP"; }
top="brindlemark-${version}-win64"
zip="$work/$top.zip"
[ -f "$zip" ] || fail "no $top.zip; cpack made: $(cd "$work" && ls -- *.zip 2>/dev/null)"

listing="$(cd "$work" && cmake -E tar tf "$zip" | sed 's:/$::' | sort)"
expected="$(printf '%s\n' "$top/LICENSE" "$top/README.txt" "$top/brindlemark-slots.exe" \
  "$top/brindlemark.exe" "$top/resources" "$top/resources/click.wav" \
  "$top/resources/over.wav" "$top/teams-example.txt" | sort)"
if [ "$listing" != "$expected" ]; then
  echo "expected:" >&2; echo "$expected" >&2
  echo "found:" >&2; echo "$listing" >&2
  fail "the ZIP's contents differ"
fi
echo "contents of $top.zip:"
echo "$listing"

# The checksums, beside the ZIP, name it alone and match it.
[ -f "$work/SHA256SUMS" ] || fail "no SHA256SUMS beside $top.zip"
[ "$(cut -d' ' -f3- "$work/SHA256SUMS")" = "$top.zip" ] ||
  fail "SHA256SUMS names other files: $(cat "$work/SHA256SUMS")"
(cd "$work" && sha256sum --check --strict SHA256SUMS) || fail "SHA256SUMS does not match $top.zip"

mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder="$work/unpacked/$top"

# The guide and the licence, for Notepad: Windows line ends throughout, the version filled in.
for text in README.txt LICENSE teams-example.txt; do
  if tr -d '\r' <"$folder/$text" | cmp -s - "$folder/$text"; then fail "$text has no CRLF line ends"; fi
  if grep -q $'[^\r]$' "$folder/$text"; then fail "$text has a line without CRLF"; fi
done
tr -d '\r' <"$folder/LICENSE" | cmp -s - "$source_dir/LICENSE" || fail "LICENSE differs from the repository's"
# The example is the repository's (whose teams the portable tests hold to the built-in ones).
tr -d '\r' <"$folder/teams-example.txt" | cmp -s - "$source_dir/docs/teams-example.txt" ||
  fail "teams-example.txt differs from the repository's docs/teams-example.txt"
head -1 "$folder/README.txt" | grep -qF "Brindlemark $version - a player's guide" ||
  fail "README.txt does not name version $version: $(head -1 "$folder/README.txt")"
if grep -n '@[A-Z_]*@' "$folder/README.txt"; then fail "README.txt has a placeholder left"; fi

# Every file the guide's "What is in this folder" lists is in the ZIP, and the list names
# every file the ZIP holds.
listed="$(tr -d '\r' <"$folder/README.txt" |
  sed -n '/^What is in this folder$/,/^Keep /p' | sed -n 's/^  \([^ ]*\).*/\1/p' | tr '\\' / | sort)"
files="$(cd "$folder" && find . -type f | sed 's:^\./::' | sort)"
if [ "$listed" != "$files" ]; then
  echo "the guide lists:" >&2; echo "$listed" >&2
  echo "the ZIP holds:" >&2; echo "$files" >&2
  fail "the guide's list of files is not the ZIP's"
fi
echo "README.txt lists every file of the ZIP, and only those"
for exe in brindlemark.exe brindlemark-slots.exe; do
  file="$folder/$exe"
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
