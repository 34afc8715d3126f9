# Keeps view/ in floors, as check_layers.cmake keeps the folders: every file
# of view/ lives in one floor's sub-folder, and includes headers of its own
# floor and of the floors below, never of a floor above.
# Run as a test: cmake -DSOURCE_DIR=<project> -P check_view_floors.cmake
#
# Floors, lowest first:
#   gl     the view records on their widgets, the GL state of a frame, 2D
#          primitives and materials, the arrays drawn from, the picking capture
#   frame  one frame of a view: the renderer, the object drawing and the
#          caches that keep what it draws, overlays, labels, picking passes
#   ui     what the user drives: windows' events, tools, keys, the camera's
#          commands and mouse, zoom, the UV editor, the animator
set(view_floors gl frame ui)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} REALPATH)

# The floor's rank of a path relative to the project, or -1 outside view's
# floors (another folder, or a file directly in view/).
function(floor_rank path out)
  set(rank -1)
  if(path MATCHES "^view/([a-z_]+)/[^/]+$")
    list(FIND view_floors ${CMAKE_MATCH_1} rank)
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(violations "")
set(strays "")
file(GLOB_RECURSE files ${SOURCE_DIR}/view/*.h ${SOURCE_DIR}/view/*.cpp ${SOURCE_DIR}/view/*.c)
foreach(file ${files})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
  floor_rank(${rel} own)
  if(own EQUAL -1)
    string(APPEND strays "  ${rel}\n")
    continue()
  endif()
  list(GET view_floors ${own} own_name)
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*" "\\1;\\2" parts "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 header)
    # "..." is looked for beside the file first, so "../" counts as the floor
    # it reaches; both forms are then looked for from the project's root,
    # which is on the include path. Other headers are the system's.
    set(target "")
    if(quote STREQUAL "\"" AND EXISTS ${dir}/${header})
      get_filename_component(target ${dir}/${header} REALPATH)
    elseif(EXISTS ${SOURCE_DIR}/${header})
      get_filename_component(target ${SOURCE_DIR}/${header} REALPATH)
    endif()
    if(NOT target)
      continue()
    endif()
    file(RELATIVE_PATH target ${SOURCE_DIR} ${target})
    floor_rank(${target} theirs)
    if(theirs GREATER own)
      list(GET view_floors ${theirs} their_name)
      string(APPEND violations "  ${rel} (${own_name}) includes ${header} (${their_name})\n")
    endif()
  endforeach()
endforeach()

if(strays)
  string(APPEND message "These files of view/ are in no floor (move each into view/gl, view/frame or view/ui):\n${strays}")
endif()
if(violations)
  string(APPEND message "These files of view/ include a header of a floor above their own:\n${violations}")
endif()
if(message)
  message(FATAL_ERROR "${message}")
endif()
message(STATUS "view floors: every file of view/ is in a floor, and every include points down or within it")
