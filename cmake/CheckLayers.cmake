# cmake -DSOURCE_DIR=<repo> -P CheckLayers.cmake
# Fails when a source folder includes a header of a folder built after it
# (src/CMakeLists.txt lists them in the order they build on each other), or
# when a file of shell/ other than the application includes the main window.
file(READ ${SOURCE_DIR}/src/CMakeLists.txt _build)
string(REGEX MATCH "foreach\\(dir ([^)]*)\\)" _match "${_build}")
string(REGEX REPLACE "[ \t\n]+" ";" _order "${CMAKE_MATCH_1}")
if(NOT _order)
  message(FATAL_ERROR "src/CMakeLists.txt lists no folders")
endif()
set(_errors "")

foreach(_dir IN LISTS _order)
  list(FIND _order ${_dir} _level)
  file(GLOB_RECURSE _files ${SOURCE_DIR}/src/${_dir}/*.h ${SOURCE_DIR}/src/${_dir}/*.cpp)
  foreach(_file IN LISTS _files)
    # Both forms count: a folder reached through <...> is still reached.
    file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]+)[\">].*$" "\\1" _header "${_line}")
      string(REGEX MATCH "^[^/]+" _top "${_header}")
      list(FIND _order "${_top}" _topLevel)
      if(_topLevel GREATER _level)
        string(APPEND _errors "  ${_rel}: ${_header} (${_dir}/ must not use ${_top}/)\n")
      endif()
      if(_dir STREQUAL "shell" AND _header STREQUAL "shell/COrrin_SlateDlg.h"
         AND NOT _rel MATCHES "/COrrin_Slate(App|Dlg)\\.cpp$")
        string(APPEND _errors "  ${_rel}: ${_header} (only the application includes the main window)\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(_errors)
  message(FATAL_ERROR "Includes against the direction of the folders:\n${_errors}")
endif()
message(STATUS "Folder dependencies hold")
