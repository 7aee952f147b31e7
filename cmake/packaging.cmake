# What `cmake --install` puts where, and the ZIP that ships the Windows programs:
# brindlemark-<version>-win64.zip with brindlemark.exe, brindlemark-slots.exe, the sounds in
# resources/ beside them (the Save button plays .\resources\click.wav), the player's guide as
# README.txt, the LICENSE and an example team list (teams-example.txt: the built-in teams in the
# form of teams.txt, which the ZIP never carries, so that nothing changes until the player
# makes one); SHA256SUMS beside the ZIP.
if(BRINDLEMARK_FUZZ)
  return()
endif()
if(NOT WIN32)
  install(TARGETS brindlemark-slots RUNTIME DESTINATION bin)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION share/doc/brindlemark)
  return()
endif()
install(TARGETS brindlemark brindlemark-slots RUNTIME DESTINATION .)
file(GLOB brindlemark_installed_sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.wav)
install(FILES ${brindlemark_installed_sounds} DESTINATION resources)
# Text files with Windows line ends, which every Notepad shows as lines; the guide names the
# version it comes with.
configure_file(${PROJECT_SOURCE_DIR}/docs/README.txt ${CMAKE_BINARY_DIR}/shipped/README.txt
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/shipped/LICENSE
               @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/docs/teams-example.txt
               ${CMAKE_BINARY_DIR}/shipped/teams-example.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_BINARY_DIR}/shipped/README.txt ${CMAKE_BINARY_DIR}/shipped/LICENSE
        ${CMAKE_BINARY_DIR}/shipped/teams-example.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME brindlemark)
set(CPACK_PACKAGE_VENDOR Brindlemark)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Edits the four team slots of pes2012.exe")
set(CPACK_PACKAGE_FILE_NAME brindlemark-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_checksums.cmake)
include(CPack)
