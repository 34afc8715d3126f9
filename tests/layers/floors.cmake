# The floors of the program, lowest first, and what each may use: its own
# folder and the floors it names. The include check and the link check both
# read this table. A floor is a folder or a sub-folder ("view/gl"): a file
# belongs to the longest floor its path starts with. A folder split into
# sub-floors is not a floor itself: a file beside its sub-floors lies in no
# floor, and the include check refuses it.
#
# core; tk (the Tcl/Tk platform); ops; view, in three floors of its own (GL
# state, arrays and the picking capture; one frame of a view with the caches
# that keep what it draws; what the user drives); formats and text, which stand
# side by side and do not use each other; shell; plug-ins, which may use
# everything the program exports.
set(floors core tk ops view/gl view/frame view/ui formats text shell plugins)
set(uses_core        core)
set(uses_tk          core tk)
set(uses_ops         core tk ops)
set(all_of_view      view/gl view/frame view/ui)
set(uses_view/gl     core tk ops view/gl)
set(uses_view/frame  core tk ops view/gl view/frame)
set(uses_view/ui     core tk ops ${all_of_view})
set(uses_formats     core tk ops ${all_of_view} formats)
set(uses_text        core tk ops ${all_of_view} text)
set(uses_shell       core tk ops ${all_of_view} formats text shell)
set(uses_plugins     core tk ops ${all_of_view} formats text shell plugins)

# Floors below the Tcl/Tk platform: they neither include its headers nor call
# its functions (they reach it through core/hooks.h or a registration).
set(below_tcl core)
set(tcl_headers "^(tcl|tk|togl)[A-Za-z]*\\.h$")
set(tcl_symbols "^(Tcl|Tk|Togl)_")

# Sets `out` to the floor that a path relative to the project (a file or a
# header named from the root) belongs to, or to "" when it is in none.
function(floor_of path out)
  set(best "")
  set(best_length 0)
  foreach(floor ${floors})
    string(LENGTH "${floor}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${floor}/" AND length GREATER best_length)
      set(best ${floor})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Sets `out` to TRUE when a file of floor `from` may use floor `to`.
function(floor_may_use from to out)
  list(FIND uses_${from} "${to}" found)
  if(found EQUAL -1)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()
