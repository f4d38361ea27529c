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

# slate_test(<name> LABEL <unit|gui|net|x11> DEPS <targets...> [QT_MAIN] [THREADS])
# One test program per subsystem folder of tests/, built from every .cpp there.
# QT_MAIN runs the tests inside a QApplication (offscreen unless told otherwise).
# THREADS: its tests start threads; CI builds these (target `threaded_tests`)
# and runs them (label `threads`) under ThreadSanitizer.
function(slate_test name)
  cmake_parse_arguments(ARG "QT_MAIN;THREADS" "LABEL;TIMEOUT" "DEPS" ${ARGN})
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
  # Programs the tests start (clang 14's thread checker fails in Qt's start of a child).
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/ThreadSanitizerClone.cpp)
  # The .xls reader is found beside the running program: a link to the built one.
  if(TARGET orrin-slate-xls)
    add_dependencies(${name} orrin-slate-xls)
    file(CREATE_LINK ${SLATE_XLS_READER} ${CMAKE_CURRENT_BINARY_DIR}/orrin-slate-xls SYMBOLIC)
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
  target_precompile_headers(${name} PRIVATE ${_pch})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_THREADS)
    # A directory label, as the discovered tests' properties hold one label;
    # it reaches the other programs of this folder too.
    set_property(DIRECTORY APPEND PROPERTY LABELS threads)
    set_property(GLOBAL APPEND PROPERTY SLATE_THREADED_TESTS ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${ARG_TIMEOUT}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "${SLATE_TSAN_OPTIONS}")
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
