# What `cmake --install` puts where, and the ZIP that ships the Windows programs:
# brindlemark-<version>-win64.zip with brindlemark.exe, brindlemark-slots.exe, the sounds in
# resources/ beside them (the Save button plays .\resources\click.wav) and the README.
if(BRINDLEMARK_FUZZ)
  return()
endif()
if(NOT WIN32)
  install(TARGETS brindlemark-slots RUNTIME DESTINATION bin)
  return()
endif()
install(TARGETS brindlemark brindlemark-slots RUNTIME DESTINATION .)
file(GLOB brindlemark_installed_sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.wav)
install(FILES ${brindlemark_installed_sounds} DESTINATION resources)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME brindlemark)
set(CPACK_PACKAGE_VENDOR Brindlemark)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Edits the four team slots of pes2012.exe")
set(CPACK_PACKAGE_FILE_NAME brindlemark-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
