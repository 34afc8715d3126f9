# Keeps the folders layered: a file may include headers of its own folder and
# of the folders listed for it below, never of a layer above its own nor of a
# folder beside it. Run as a test: cmake -DSOURCE_DIR=<project> -P check_layers.cmake
#
# Layers, lowest first: core; tk (the Tcl/Tk platform); ops; view; formats
# and text, which stand side by side and do not use each other; shell;
# plug-ins, which may use everything the program exports.
set(allowed_core    core)
set(allowed_tk      core tk)
set(allowed_ops     core tk ops)
set(allowed_view    core tk ops view)
set(allowed_formats core tk ops view formats)
set(allowed_text    core tk ops view text)
set(allowed_shell   core tk ops view formats text shell)
set(allowed_plugins core tk ops view formats text shell plugins)
set(layered_folders core tk ops view formats text shell plugins)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR ${SOURCE_DIR} REALPATH)

set(violations "")
foreach(folder ${layered_folders})
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
      # A header found beside the file counts as the folder it resolves to,
      # so "../" cannot step around the layers; otherwise only headers named
      # by a project folder count, and system headers are always fine.
      get_filename_component(dir ${file} DIRECTORY)
      if(EXISTS ${dir}/${header})
        get_filename_component(resolved ${dir}/${header} REALPATH)
        file(RELATIVE_PATH resolved ${SOURCE_DIR} ${resolved})
        string(REGEX MATCH "^([a-z]+)/" top "${resolved}")
      else()
        string(REGEX MATCH "^([a-z]+)/" top "${header}")
      endif()
      if(NOT top)
        continue()
      endif()
      string(REGEX REPLACE "/$" "" top "${top}")
      list(FIND layered_folders ${top} known)
      if(known EQUAL -1)
        continue()
      endif()
      list(FIND allowed_${folder} ${top} folder_ok)
      if(folder_ok EQUAL -1)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
        string(APPEND violations "  ${rel} includes ${header}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "These files include a header of a layer above their own or beside it:\n${violations}")
endif()
message(STATUS "layers: every include points down or within its own folder")
