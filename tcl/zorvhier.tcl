# Select modes (group, object, surface, vertex, light): the mode the core
# reports, shown in the status area.

set UI(selectmode) group

proc set_select_mode_ui {word} {
    set ::UI(selectmode) $word
}

proc hier_build_status {parent} {
    return [util_status_field $parent.selectmode UI(selectmode) 7 "select mode"]
}
