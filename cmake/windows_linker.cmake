# The Windows programs are linked with LLD. GNU ld 2.40 keeps all of .pdata, the unwind data that
# every function of a 64-bit Windows program has, and with it every function it names:
# --gc-sections frees none of the standard library's template and inline functions that a
# program pulls in but does not call. LLD ties such a function's unwind data to the function and
# leaves both out. This mingw-w64 GCC 12 takes -fuse-ld=lld and still runs GNU ld, and CMake's
# CMAKE_LINKER_TYPE goes through the same flag; so GCC is pointed (-B) at a folder of the build
# tree holding a "collect2" that runs the ld.lld found here.
#
# Without ld.lld configure stops and says so: a build with GNU ld runs, but its editor is about
# 36 KiB larger (measured: 446,464 bytes against 409,088), beyond the 400 KiB that
# brindlemark.exe is held to, and a larger exe must not ship unnoticed.
# BRINDLEMARK_ALLOW_GNU_LD=ON links with GNU ld all the same, with a warning.
option(BRINDLEMARK_ALLOW_GNU_LD
       "Link the Windows programs with GNU ld when ld.lld is missing (a larger brindlemark.exe)" OFF)
find_program(BRINDLEMARK_LD_LLD NAMES ld.lld DOC "LLD, which links the Windows programs")

if(BRINDLEMARK_LD_LLD AND EXISTS "${BRINDLEMARK_LD_LLD}")
  set(BRINDLEMARK_WINDOWS_LINKER lld)
  # For a link of link-time optimisation objects the collect2 below also runs the GNU linker and
  # assembler, and the rewriting of cmake/comdat_sections.sh.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=ld
                  OUTPUT_VARIABLE BRINDLEMARK_GNU_LD OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=as
                  OUTPUT_VARIABLE BRINDLEMARK_GNU_AS OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(BRINDLEMARK_COMDAT_AWK ${PROJECT_SOURCE_DIR}/cmake/comdat_sections.awk)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${CMAKE_CURRENT_LIST_DIR}/lld/collect2.in)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/lld/collect2.in ${CMAKE_BINARY_DIR}/lld/collect2 @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  add_link_options(-B${CMAKE_BINARY_DIR}/lld/)
  # With sections aligned to the page in the file (CMakeLists.txt), the unwind table goes into
  # the read-only data and the thread-local template (16 bytes) into the data, so that neither
  # takes a page of the file of its own: the system finds both through the header's directory.
  add_link_options(
    "$<$<CONFIG:MinSizeRel,Release>:-Wl,--Xlink=-merge:.pdata=.rdata;-Wl,--Xlink=-merge:.tls=.data>")
  # Optimised as one program at link time: GCC inlines and drops across the objects what it
  # cannot see within one (measured on the editor: .text 302,144 -> 276,256 bytes, the unwind
  # tables and constants 98,468 -> 88,996). The objects hold GCC's intermediate code; its link
  # needs the GNU linker's plugin, so the collect2 above has the GNU linker make the optimised
  # code (as assembler text, kept by -save-temps beside the output) and LLD link it. The whole
  # program is one partition: one compilation at link time (no serial-compilation warning), and
  # the smallest code. GCC makes the program's sections at link time, so it is told there too.
  add_compile_options($<$<CONFIG:MinSizeRel,Release>:-flto>)
  add_link_options(
    "$<$<CONFIG:MinSizeRel,Release>:-flto;-flto-partition=one;-save-temps;-ffunction-sections;-fdata-sections>")
elseif(BRINDLEMARK_ALLOW_GNU_LD)
  set(BRINDLEMARK_WINDOWS_LINKER gnu)
  message(WARNING
    "ld.lld was not found (BRINDLEMARK_LD_LLD: ${BRINDLEMARK_LD_LLD}): the Windows programs are "
    "linked with GNU ld, as BRINDLEMARK_ALLOW_GNU_LD asks. GNU ld keeps the unwind data of every "
    "function and with it the functions, so brindlemark.exe comes out about 36 KiB larger, beyond "
    "its 400 KiB goal. Install LLD (Debian: apt-get install lld) to link them as they ship.")
else()
  message(FATAL_ERROR
    "ld.lld was not found (BRINDLEMARK_LD_LLD: ${BRINDLEMARK_LD_LLD}). The Windows programs are "
    "linked with LLD: GNU ld keeps the unwind data of every function and with it the functions, "
    "which makes brindlemark.exe about 36 KiB larger, beyond its 400 KiB goal. Install LLD "
    "(Debian: apt-get install lld; scripts/deps.sh installs it with the other packages), or "
    "configure with -DBRINDLEMARK_ALLOW_GNU_LD=ON to link with GNU ld all the same.")
endif()

# CMake's own interprocedural optimisation hands GCC's link-time optimisation objects to LLD,
# which cannot read them (it stops at "unknown argument: -flto"); the release builds above
# optimise at link time their own way. Refused here, before anything is built.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _brindlemark_config)
if(BRINDLEMARK_WINDOWS_LINKER STREQUAL "lld" AND
   (CMAKE_INTERPROCEDURAL_OPTIMIZATION OR
    CMAKE_INTERPROCEDURAL_OPTIMIZATION_${_brindlemark_config}))
  message(FATAL_ERROR
    "CMake's interprocedural optimisation (CMAKE_INTERPROCEDURAL_OPTIMIZATION) cannot be used "
    "for the Windows build: LLD, which links the Windows programs, cannot read GCC's LTO objects. "
    "The MinSizeRel and Release builds are optimised at link time already "
    "(cmake/windows_linker.cmake). Configure without it.")
endif()
unset(_brindlemark_config)
