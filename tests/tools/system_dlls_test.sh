#!/usr/bin/env bash
# The .exe imports only DLLs that Windows itself ships: no libstdc++, libgcc or winpthread.
#   system_dlls_test.sh OBJDUMP EXE
set -uo pipefail
objdump="$1"
exe="$2"
dlls="$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')"
[ -n "$dlls" ] || { echo "FAIL: no imports found in $exe" >&2; exit 1; }
status=0
for dll in $dlls; do
  case "$dll" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll | user32.dll | advapi32.dll | ntdll.dll) ;;
    *) echo "FAIL: $exe needs $dll" >&2; status=1 ;;
  esac
done
echo "imports: $dlls" | tr '\n' ' '
echo
exit $status
