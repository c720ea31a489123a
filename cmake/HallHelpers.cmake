# hall_test(<name> SOURCES ... LIBS ... [LABELS ...])
# One test executable per library; every test runs in its own process so singletons cannot leak,
# and the executable also runs whole once, so a test that leaks state into the next fails.
function(hall_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE HALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             HALL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels ${T_LABELS})
  if("sanitize" IN_LIST labels)
    add_dependencies(sanitize_tests ${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${labels}")
  # The whole executable once more as one process: state one test leaks into the next shows here.
  add_test(NAME ${name}.whole COMMAND ${name})
  set_tests_properties(${name}.whole PROPERTIES TIMEOUT 900 LABELS "${labels};whole")
endfunction()

# hall_bench(<name> SOURCES ... LIBS ...)
function(hall_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY HALL_BENCHES ${name})
endfunction()
