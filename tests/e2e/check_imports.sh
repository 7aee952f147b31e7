#!/usr/bin/env bash
# Fails when an exe imports a DLL that Windows does not ship: the program must run from its own
# folder with nothing installed beside it.
# Usage: check_imports.sh OBJDUMP EXE
set -euo pipefail
objdump="$1"
exe="$2"
allowed=(kernel32.dll user32.dll gdi32.dll comdlg32.dll comctl32.dll winmm.dll shell32.dll
         ole32.dll oleaut32.dll oleacc.dll advapi32.dll msvcrt.dll)

mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
                    tr 'A-Z' 'a-z' | tr -d '\r')
if [ ${#dlls[@]} -eq 0 ]; then
  echo "no imports found in $exe: is it a Windows program?" >&2
  exit 1
fi
bad=0
for dll in "${dlls[@]}"; do
  known=0
  for system in "${allowed[@]}"; do
    [ "$dll" = "$system" ] && known=1
  done
  if [ $known -eq 1 ]; then
    echo "system DLL: $dll"
  else
    echo "NOT a system DLL: $dll" >&2
    bad=1
  fi
done
exit $bad
