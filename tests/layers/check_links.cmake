# Keeps the floors layered where the linker sees them: every symbol that an
# object of the program's library leaves undefined is defined by an object of
# its own floor or of a floor its entry in floors.cmake names, never only by
# one above or beside it; and no floor below the Tcl/Tk platform calls Tcl.
# Symbols that no object of the library defines (the C++ and C libraries,
# Tcl, GL) are otherwise not the check's business.
#
# Run as a test: cmake -DSOURCE_DIR=<project> -DOBJECTS=<file> -DNM=<nm>
#   [-DCXXFILT=<c++filt>] -P check_links.cmake
# where OBJECTS names a file that lists the library's object files, one a
# line; an object file is <anything>/<target>.dir/<source path>.o, its source
# path relative to the project.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/floors.cmake)

foreach(required SOURCE_DIR OBJECTS NM)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} REALPATH)
file(STRINGS ${OBJECTS} objects)
if(NOT objects)
  message(FATAL_ERROR "${OBJECTS} lists no object files")
endif()

# Each object's source path, and the floor it belongs to. An object that maps
# to no source stops the check: a silent pass would keep nothing.
set(object_count 0)
foreach(object ${objects})
  string(REPLACE "/./" "/" source "${object}")
  string(REGEX REPLACE "^.*\\.dir/(.*)\\.(o|obj)$" "\\1" source "${source}")
  if(source STREQUAL object OR NOT EXISTS ${SOURCE_DIR}/${source})
    message(FATAL_ERROR "cannot tell the source of the object file ${object}")
  endif()
  floor_of("${source}" floor)
  if(NOT floor)
    message(FATAL_ERROR "${source} is in no floor of floors.cmake")
  endif()
  math(EXPR object_count "${object_count} + 1")
  set(source_${object_count} ${source})
  set(floor_${object_count} ${floor})
  list(APPEND numbered_objects ${object_count})
endforeach()

# One line per symbol: "<object>: <name> <type> [<value> <size>]". A symbol
# counts as undefined when its type is U, or w/v with no value (a weak
# reference); any other global symbol is defined by its object.
execute_process(COMMAND ${NM} -P -g -A ${objects}
  OUTPUT_VARIABLE listing ERROR_VARIABLE nm_errors RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "${NM} failed (${nm_result}): ${nm_errors}")
endif()
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(number 0)
set(current "")
set(references "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^(.+): ([A-Za-z0-9_.$@]+) ([A-Za-z])( ([0-9a-fA-F]+))?")
    continue()
  endif()
  set(object "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(type "${CMAKE_MATCH_3}")
  set(value "${CMAKE_MATCH_5}")
  if(NOT object STREQUAL current)
    list(FIND objects "${object}" index)
    if(index EQUAL -1)
      message(FATAL_ERROR "${NM} named an object file it was not given: ${object}")
    endif()
    math(EXPR number "${index} + 1")
    set(current "${object}")
  endif()
  if(type STREQUAL "U" OR (type MATCHES "^[wv]$" AND value STREQUAL ""))
    list(APPEND references "${number} ${name}")
  else()
    list(APPEND defined_in_${name} ${number})
  endif()
endforeach()

set(violations "")
foreach(reference IN LISTS references)
  string(REPLACE " " ";" reference "${reference}")
  list(GET reference 0 number)
  list(GET reference 1 name)
  set(floor ${floor_${number}})
  if(NOT DEFINED defined_in_${name})
    if(floor IN_LIST below_tcl AND name MATCHES "${tcl_symbols}")
      string(APPEND violations "  ${source_${number}} calls ${name}, below the Tcl/Tk platform\n")
    endif()
    continue()
  endif()
  set(allowed FALSE)
  set(definers "")
  foreach(definer IN LISTS defined_in_${name})
    floor_may_use(${floor} ${floor_${definer}} ok)
    if(ok)
      set(allowed TRUE)
      break()
    endif()
    list(APPEND definers ${source_${definer}})
  endforeach()
  if(NOT allowed)
    set(shown "${name}")
    if(CXXFILT)
      execute_process(COMMAND ${CXXFILT} "${name}" OUTPUT_VARIABLE shown OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    list(JOIN definers ", " definers)
    string(APPEND violations "  ${source_${number}} uses ${shown}, defined in ${definers}\n")
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "These objects use a symbol defined only by a floor above their own or beside it\n(or, below the Tcl/Tk platform, one of its functions):\n${violations}")
endif()
message(STATUS "layers: every symbol an object uses is defined on its own floor or below")
