# brindlemark_add_gtest(target source...): a GoogleTest program, registered test by test with CTest.
# Under the cross build the tests are listed and run through Wine (the crosscompiling emulator).
function(brindlemark_add_gtest target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main brindlemark_warnings)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 120)
endfunction()
