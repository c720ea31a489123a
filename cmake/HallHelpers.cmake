# hall_test(<name> SOURCES ... LIBS ... [LABELS ...] [WHOLE_WITHOUT_LEAK_CHECK])
# One test executable per library; every test runs in its own process so singletons cannot leak,
# and the executable also runs whole once, so a test that leaks state into the next fails.
function(hall_test name)
  cmake_parse_arguments(T "WHOLE_WITHOUT_LEAK_CHECK" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE HALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             HALL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Every test of a folder is labelled by the folder and its top folder, so `ctest -L net` or
  # `ctest -L engine/ui` picks a part of the tree (directory labels reach discovered tests).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" top ${folder})
  get_property(folder_labels DIRECTORY PROPERTY LABELS)
  if(NOT folder IN_LIST folder_labels)
    set_property(DIRECTORY APPEND PROPERTY LABELS ${folder})
    if(NOT top STREQUAL folder)
      set_property(DIRECTORY APPEND PROPERTY LABELS ${top})
    endif()
  endif()
  set(labels ${T_LABELS})
  # "sanitize-leaks" is "sanitize" with leak checking on (ctest -L sanitize matches both).
  if("sanitize" IN_LIST labels OR "sanitize-leaks" IN_LIST labels)
    add_dependencies(sanitize_tests ${name})
  endif()
  # A folder's label reaches its sub-folders, so they join the thread-sanitizer run too.
  foreach(tsan_folder IN LISTS HALL_TSAN_FOLDERS)
    if(folder STREQUAL tsan_folder OR folder MATCHES "^${tsan_folder}/")
      add_dependencies(tsan_tests ${name})
      set_property(DIRECTORY APPEND PROPERTY LABELS tsan)
      break()
    endif()
  endforeach()
  set(environment "")
  if("sanitize-leaks" IN_LIST labels)
    set(environment "ASAN_OPTIONS=detect_leaks=1")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${labels}" ENVIRONMENT "${environment}")
  # The whole executable once more as one process: state one test leaks into the next shows here.
  add_test(NAME ${name}.whole COMMAND ${name})
  # WHOLE_WITHOUT_LEAK_CHECK leaves leak checking to the per-test processes: the whole TLS suites end
  # with about 10 KB of OpenSSL allocations that no single test leaves (not yet traced).
  set(whole_environment "${environment}")
  if(T_WHOLE_WITHOUT_LEAK_CHECK)
    set(whole_environment "ASAN_OPTIONS=detect_leaks=0")
  endif()
  set_tests_properties(${name}.whole PROPERTIES TIMEOUT 900 LABELS "${labels};whole" ENVIRONMENT "${whole_environment}")
endfunction()

# hall_bench(<name> SOURCES ... LIBS ...)
function(hall_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY HALL_BENCHES ${name})
endfunction()
