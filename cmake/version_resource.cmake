# brindlemark_version_resource(target DESCRIPTION text MANIFEST template): gives a Windows
# program its version resource and its manifest, both carrying the project version (the one
# place the version is set is project() in the top CMakeLists.txt). The manifest template is
# configured with @BM_ASSEMBLY_VERSION@ (major.minor.patch.0).
function(brindlemark_version_resource target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DESCRIPTION;MANIFEST" "")
  set(BM_DESCRIPTION "${arg_DESCRIPTION}")
  get_target_property(BM_INTERNAL_NAME ${target} OUTPUT_NAME)
  if(NOT BM_INTERNAL_NAME)
    set(BM_INTERNAL_NAME ${target})
  endif()
  set(BM_FILE_NAME "${BM_INTERNAL_NAME}.exe")
  set(BM_ASSEMBLY_VERSION
      "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(BM_MANIFEST "${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest")
  configure_file(${arg_MANIFEST} ${BM_MANIFEST} @ONLY)
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${BM_MANIFEST})
endfunction()
