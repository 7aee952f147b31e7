#!/usr/bin/env bash
# Fails when program code names an interface or class identifier as IID_... or CLSID_...: with
# static linking such a name can resolve to an import library's stub instead of the GUID (it did
# for IAccessible). The program takes identifiers from the interfaces themselves (__uuidof) or
# defines them itself.
# Usage: no_import_library_ids.sh SOURCE_ROOT
set -euo pipefail
root="$1"
cd "$root"
folders=(app basics controls dialogs forms main_window slots tools)
if found=$(grep -rnE '\b(IID|CLSID)_[A-Za-z0-9]' --include='*.cpp' --include='*.h' "${folders[@]}"); then
  echo "identifiers named through an import library (take them from __uuidof instead):" >&2
  echo "$found" >&2
  exit 1
fi
echo "no IID_/CLSID_ names in: ${folders[*]}"
