# Under the cross build every test that runs Wine requires the test session (tests/session/),
# set up once for the whole tier, and runs on one of its lanes (an X display and a Wine prefix
# of its own: ctest's resource "lanes", lanes.json in the build folder). Tests of one folder
# never run at the same time: they may share the folder's files.
function(brindlemark_wine_test_properties out)
  set(properties "")
  if(WIN32)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(properties FIXTURES_REQUIRED wine_session RESOURCE_GROUPS lanes:1 RESOURCE_LOCK ${folder})
  endif()
  set(${out} ${properties} PARENT_SCOPE)
endfunction()

# brindlemark_needs_wine_session(test...): tests added with add_test that run Wine.
function(brindlemark_needs_wine_session)
  if(WIN32)
    brindlemark_wine_test_properties(properties)
    set_tests_properties(${ARGN} PROPERTIES ${properties})
  endif()
endfunction()

# brindlemark_add_gtest(target source...): a GoogleTest program, registered test by test with CTest.
# Under the cross build the tests are listed and run through Wine (the crosscompiling emulator).
function(brindlemark_add_gtest target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE GTest::gtest_main brindlemark_warnings)
  brindlemark_wine_test_properties(properties)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 120 ${properties})
endfunction()

# brindlemark_add_fuzz(target source...): a libFuzzer program run for a bounded time as a CTest
# test, with its corpus in the build folder and its seeds in <source dir>/seeds/<target>.
set(BRINDLEMARK_FUZZ_SECONDS 20 CACHE STRING "Seconds each fuzz target runs in the test command")
function(brindlemark_add_fuzz target)
  add_executable(${target} ${ARGN})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE brindlemark_warnings)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${target}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${target}
    COMMAND ${target} -max_total_time=${BRINDLEMARK_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 ${corpus} ${CMAKE_CURRENT_SOURCE_DIR}/seeds/${target})
  set_tests_properties(${target} PROPERTIES TIMEOUT 300)
endfunction()
