# slate_library(<target> DEPS <targets...>)
# One library per subsystem folder; its sources are the folder's .cpp/.h files,
# so parallel work on a subsystem never fights over a source list.
function(slate_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${_sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(SLATE_BUILD_FUZZ)
    # A fuzz build compiles only what its targets link.
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

# For ThreadSanitizer builds: the toolkit's own hand-overs are not reported.
set(SLATE_TSAN_OPTIONS
    "TSAN_OPTIONS=set:suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan-qt.supp:halt_on_error=1:second_deadlock_stack=1")

# slate_test(<name> LABEL <unit|gui|net|x11> DEPS <targets...> [QT_MAIN] [THREADS] [SHARE_PCH])
# One test program per subsystem folder of tests/, built from every .cpp there.
# QT_MAIN runs the tests inside a QApplication (offscreen unless told otherwise).
# THREADS: its tests start threads; CI builds these (target `threaded_tests`)
# and runs them (label `threads`) under ThreadSanitizer.
# SHARE_PCH: the program compiles with the same definitions as every other
# program that says so (QT_MAIN with Qt6::Test, nothing of its own); with
# SLATE_SHARE_TEST_PCH (the CI build) all of them use the first one's
# precompiled headers instead of building their own.
function(slate_test name)
  cmake_parse_arguments(ARG "QT_MAIN;THREADS;SHARE_PCH" "LABEL;TIMEOUT" "DEPS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_sources})
  set_property(GLOBAL APPEND PROPERTY SLATE_TEST_PROGRAMS ${name})
  if(ARG_QT_MAIN)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${SLATE_TEST_COMPILE_OPTIONS})
  # Programs the tests start (clang 14's thread checker fails in Qt's start of a child).
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerClone.cpp)
  # The .xls reader is found beside the running program: a link to the built one.
  if(TARGET orrin-slate-xls)
    add_dependencies(${name} orrin-slate-xls)
    file(CREATE_LINK ${SLATE_XLS_READER} ${CMAKE_CURRENT_BINARY_DIR}/orrin-slate-xls SYMBOLIC)
  endif()
  # So is the workbook module.
  if(TARGET orrin-slate-workbook)
    add_dependencies(${name} orrin-slate-workbook)
    file(CREATE_LINK ${SLATE_WORKBOOK_MODULE} ${CMAKE_CURRENT_BINARY_DIR}/orrin-slate-workbook.so SYMBOLIC)
  endif()
  # Qt's test library defines the checkout's own paths for a data lookup these
  # tests never use; without them a test file compiles the same in every
  # checkout, so a compiler cache (told to ignore those two -D) is shared.
  target_compile_options(${name} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  # Parsing these headers was a third to half of each test file's compile; a
  # program now parses them once. ccache needs the PCH sloppiness (presets).
  set(_pch <gtest/gtest.h> <gmock/gmock.h>)
  if(ARG_QT_MAIN)
    list(APPEND _pch <QApplication> <QWidget> <QString>)
    if(Qt6::Test IN_LIST ARG_DEPS)
      list(APPEND _pch <QTest> <QSignalSpy>)
    endif()
  endif()
  get_property(_pch_host GLOBAL PROPERTY SLATE_SHARED_PCH_HOST)
  if(ARG_SHARE_PCH AND SLATE_SHARE_TEST_PCH AND _pch_host)
    target_precompile_headers(${name} REUSE_FROM ${_pch_host})
  else()
    target_precompile_headers(${name} PRIVATE ${_pch})
    if(ARG_SHARE_PCH AND SLATE_SHARE_TEST_PCH)
      set_property(GLOBAL PROPERTY SLATE_SHARED_PCH_HOST ${name})
    endif()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_THREADS)
    # A directory label, as the discovered tests' properties hold one label;
    # it reaches the other programs of this folder too.
    set_property(DIRECTORY APPEND PROPERTY LABELS threads)
    set_property(GLOBAL APPEND PROPERTY SLATE_THREADED_TESTS ${name})
  endif()
  if(SLATE_TESTS_BY_SUITE)
    slate_suite_tests(${name} "${ARG_LABEL}" ${ARG_TIMEOUT})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
                 ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                 ENVIRONMENT_MODIFICATION "${SLATE_TSAN_OPTIONS}")
  endif()
endfunction()

# One CTest test per test suite instead of per test (cmake/SuiteTests.cmake),
# listed after each build of the program as gtest_discover_tests does.
function(slate_suite_tests name labels timeout)
  set(_tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(_include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DTEST_EXECUTABLE=$<TARGET_FILE:${name}> -DCTEST_FILE=${_tests_file}
            -DLABELS=${labels} -DTIMEOUT=${timeout} "-DENV_MODIFICATION=${SLATE_TSAN_OPTIONS}"
            -P ${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake
    VERBATIM)
  file(WRITE ${_include_file}
       "if(EXISTS \"${_tests_file}\")\n  include(\"${_tests_file}\")\nelse()\n"
       "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include_file})
endfunction()

# slate_forbid_links(<target> <forbidden targets...>)
# Fails the configure step when <target> reaches a forbidden library through
# any chain of links, so the device link never grows a display dependency.
function(slate_forbid_links target)
  set(_seen "")
  set(_todo ${target})
  while(_todo)
    list(POP_FRONT _todo _t)
    if(_t IN_LIST _seen OR NOT TARGET ${_t})
      continue()
    endif()
    list(APPEND _seen ${_t})
    get_target_property(_libs ${_t} LINK_LIBRARIES)
    get_target_property(_ilibs ${_t} INTERFACE_LINK_LIBRARIES)
    foreach(_l IN LISTS _libs _ilibs)
      if(_l MATCHES "^\\$<LINK_ONLY:(.*)>$")
        set(_l ${CMAKE_MATCH_1})
      endif()
      if(_l IN_LIST ARGN)
        message(FATAL_ERROR "${target} must not link ${_l} (reached through ${_t})")
      endif()
      list(APPEND _todo ${_l})
    endforeach()
  endwhile()
endfunction()
