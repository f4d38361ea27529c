# cmake -DTEST_EXECUTABLE=<program> -DCTEST_FILE=<file> -DLABELS=<labels>
#       -DTIMEOUT=<seconds per test> -DENV_MODIFICATION=<list> -P SuiteTests.cmake
# Registers one CTest test per test suite of a GoogleTest program, run as
# `<program> --gtest_filter=<suite>.*`: a suite's tests share one process, so
# the suite does not pay a sanitizer-instrumented start for every test.
# Run after each build of the program (POST_BUILD), like gtest_discover_tests.
# A skipped test shows in the suite's output only: a skip pattern on the whole
# suite would hide its other tests' failures.
foreach(_var TEST_EXECUTABLE CTEST_FILE TIMEOUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "SuiteTests.cmake needs -D${_var}")
  endif()
endforeach()

set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result TIMEOUT 60)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${_result}):\n${_listing}\n${_errors}")
endif()

# Suite lines end with "." (a typed suite adds "  # TypeParam = ..."); test
# lines are indented.
string(REPLACE ";" "\\;" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")
set(_suites "")
set(_suite "")
foreach(_line IN LISTS _lines)
  if(_line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(_suite "${CMAKE_MATCH_1}")
    list(APPEND _suites "${_suite}")
    set(_count_${_suite} 0)
  elseif(_suite AND _line MATCHES "^  [^ ]")
    math(EXPR _count_${_suite} "${_count_${_suite}} + 1")
  endif()
endforeach()

set(_script "")
foreach(_suite IN LISTS _suites)
  # A failing test waits out its own limit at most; the suite's limit covers each of its tests.
  math(EXPR _timeout "${TIMEOUT} + 60 * (${_count_${_suite}} - 1)")
  string(APPEND _script
    "add_test([==[${_suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_suite}.*]==])\n"
    "set_tests_properties([==[${_suite}]==] PROPERTIES\n"
    "  LABELS [==[${LABELS}]==] TIMEOUT ${_timeout}\n"
    "  ENVIRONMENT QT_QPA_PLATFORM=offscreen\n"
    "  ENVIRONMENT_MODIFICATION [==[${ENV_MODIFICATION}]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${_script}")
