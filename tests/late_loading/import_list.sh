#!/usr/bin/env bash
# Fails when an exe imports a DLL beyond the agreed set: what its first window needs. Every
# other DLL is loaded by the command that needs it (basics/system_library.h), so that the start
# costs no more than a bare window's.
#   import_list.sh OBJDUMP EXE AGREED-DLL...
set -euo pipefail
objdump="$1"
exe="$2"
shift 2
agreed=("$@")
mapfile -t dlls < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
                    tr 'A-Z' 'a-z' | tr -d '\r')
[ ${#dlls[@]} -gt 0 ] || { echo "FAIL: no imports found in $exe" >&2; exit 1; }
status=0
for dll in "${dlls[@]}"; do
  known=0
  for allowed in "${agreed[@]}"; do [ "$dll" = "$allowed" ] && known=1; done
  if [ $known -eq 0 ]; then
    echo "FAIL: $(basename "$exe") imports $dll, beyond the agreed set (${agreed[*]});" \
         "load it when its command first runs (basics/system_library.h)" >&2
    status=1
  fi
done
echo "imports of $(basename "$exe"): ${dlls[*]}"
exit $status
