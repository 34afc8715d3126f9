# Keeps the floors layered: a file may include headers of its own floor and
# of the floors its entry in floors.cmake names, never of a floor above its
# own nor of one beside it, whether the include is written "...", "../..." or
# <...>. Run as a test: cmake -DSOURCE_DIR=<project> -P check_layers.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/floors.cmake)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} REALPATH)

set(include_line "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
set(violations "")
set(files "")
foreach(floor ${floors})
  file(GLOB_RECURSE floor_files ${SOURCE_DIR}/${floor}/*.h ${SOURCE_DIR}/${floor}/*.cpp ${SOURCE_DIR}/${floor}/*.c)
  list(APPEND files ${floor_files})
endforeach()
list(REMOVE_DUPLICATES files)

foreach(file ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
  floor_of("${rel}" folder)
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${file} includes REGEX "${include_line}")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\1" quote "${line}")
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\2" header "${line}")
    # A quoted header found beside the file counts as the floor it resolves
    # to, so "../" cannot step around the floors. Otherwise the header is
    # looked for from the project's root, which is on the include path for
    # both forms; a header found in no floor (a system header) is fine.
    set(resolved "${header}")
    if(quote STREQUAL "\"" AND EXISTS ${dir}/${header})
      get_filename_component(resolved ${dir}/${header} REALPATH)
      file(RELATIVE_PATH resolved ${SOURCE_DIR} ${resolved})
    elseif(EXISTS ${SOURCE_DIR}/${header})
      get_filename_component(resolved ${SOURCE_DIR}/${header} REALPATH)
      file(RELATIVE_PATH resolved ${SOURCE_DIR} ${resolved})
    endif()
    floor_of("${resolved}" target)
    if(target)
      floor_may_use(${folder} ${target} ok)
      if(NOT ok)
        string(APPEND violations "  ${rel} includes ${header}\n")
      endif()
    elseif(folder IN_LIST below_tcl AND header MATCHES "${tcl_headers}")
      string(APPEND violations "  ${rel} includes ${header}, below the Tcl/Tk platform\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "These files include a header of a floor above their own or beside it\n(or, below the Tcl/Tk platform, one of its headers):\n${violations}")
endif()
message(STATUS "layers: every include points down or within its own floor")
