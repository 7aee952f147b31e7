# Run by CPack once it has made the packages (CPACK_POST_BUILD_SCRIPTS): writes SHA256SUMS into
# the folder the packages are copied to (build/package/, or cpack's -B folder), a line a package
# in the form that "sha256sum -c SHA256SUMS" checks. CPack runs this before that copy, so the
# sums are taken of the packages where it made them; the copy leaves their bytes as they are.
set(sums "")
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SHA256 "${package}" hash)
  get_filename_component(name "${package}" NAME)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
if(sums STREQUAL "")
  message(FATAL_ERROR "CPack named no package to sum up")
endif()
# CPack itself sets the output prefix to the whole folder; a configured one may be relative.
set(folder "${CPACK_PACKAGE_DIRECTORY}")
if(CPACK_OUTPUT_FILE_PREFIX AND IS_ABSOLUTE "${CPACK_OUTPUT_FILE_PREFIX}")
  set(folder "${CPACK_OUTPUT_FILE_PREFIX}")
elseif(CPACK_OUTPUT_FILE_PREFIX)
  set(folder "${folder}/${CPACK_OUTPUT_FILE_PREFIX}")
endif()
file(WRITE "${folder}/SHA256SUMS" "${sums}")
message(STATUS "Checksums written to ${folder}/SHA256SUMS")
