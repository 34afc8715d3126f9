# Keeps the folders layered: a file may include headers of its own folder and
# of the folders listed for it below, never of a layer above its own. Run as a
# test: cmake -DSOURCE_DIR=<project> -P check_layers.cmake
#
# Layers, lowest first: core; ops and view; formats and text; shell. view may
# also use the shell's Tcl bridge; plug-ins may use everything the program
# exports.
set(allowed_core    core)
set(allowed_ops     core ops)
set(allowed_view    core ops view shell/tcl_bridge.h shell/tcl_interp.h)
set(allowed_formats core ops view formats text)
set(allowed_text    core ops view formats text)
set(allowed_shell   core ops view formats text shell)
set(allowed_plugins core ops view formats text shell plugins)
set(layered_folders core ops view formats text shell plugins)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(violations "")
foreach(folder ${layered_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      # Only headers named by a project folder count; "x.h" beside the file
      # and system headers are always fine.
      string(REGEX MATCH "^([a-z]+)/" top "${header}")
      if(NOT top)
        continue()
      endif()
      string(REGEX REPLACE "/$" "" top "${top}")
      list(FIND layered_folders ${top} known)
      if(known EQUAL -1)
        continue()
      endif()
      list(FIND allowed_${folder} ${top} folder_ok)
      list(FIND allowed_${folder} ${header} header_ok)
      if(folder_ok EQUAL -1 AND header_ok EQUAL -1)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(APPEND violations "  ${rel} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "These files include a header of a layer above their own:\n${violations}")
endif()
message(STATUS "layers: every include points down or within its layer")
