#!/bin/sh
# GCC's -wrapper in the Windows release builds (CMakeLists.txt): GCC runs each of its steps
# through this. The compiler and everything else run as they are; the assembler gets the
# compiler's code with every function and datum in a section that the linker may leave out.
#
# LLD, like Microsoft's linker, leaves out only COMDAT sections. GCC gives each function and
# datum a section of its own (-ffunction-sections, -fdata-sections) but makes a COMDAT only of
# inline and template code, so every other function of an object the program links stayed in
# it, used or not, with all that it calls. Marked ".linkonce discard" (a COMDAT that any one copy
# may stand for: such a function or datum has a single copy, and a local one keeps its own
# object's), each goes when nothing refers to it. A section named after no symbol (".LDFCM0",
# which holds what an exception table points to) stays as it is: a COMDAT needs a symbol to
# stand for it, and LLD drops one that has none.
#
# The assembler also aligns each code section to 16 bytes and pads its end to that, unless the
# section's flags ask for less: "x1" asks for 2 bytes, what C++ needs of a function's address.
# Where the compiler aligns code (.p2align) the section's alignment still rises to that.
#
# The text is rewritten by comdat_sections.awk beside this script. The first argument is the MD5
# of the two, which CMakeLists.txt puts into every compile command, so that a change to either
# builds the objects again.
set -eu
shift
case "$1" in
  *-as | */as | as) ;;
  *) exec "$@" ;;
esac
as="$1"
shift
input=""
for argument in "$@"; do
  case "$argument" in
    -*) ;;
    *.s) input="$argument" ;;
  esac
done
# Code that comes another way (a pipe) goes to the assembler as it is.
[ -n "$input" ] || exec "$as" "$@"

rewritten="$(mktemp "${TMPDIR:-/tmp}/brindlemark-sections.XXXXXX")"
trap 'rm -f "$rewritten"' EXIT
awk -f "$(dirname "$0")/comdat_sections.awk" "$input" "$input" >"$rewritten"
for argument in "$@"; do
  shift
  if [ "$argument" = "$input" ]; then set -- "$@" "$rewritten"; else set -- "$@" "$argument"; fi
done
"$as" "$@"
