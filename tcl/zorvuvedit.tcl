# The texture-coordinate editor's window. The editor reports on its labels
# .uvedit.info and .uvedit.info2 and asks the scripts to update which of its
# controls can be used.

set UI(uv_coor) ""

# Without the editor's window there is nothing to update.
proc uv_do_sensitivity {} {
    if {![winfo exists .uvedit]} {
        return
    }
}
