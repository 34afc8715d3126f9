# The operation menus: Tools, Surface and Vertex. Plug-ins and the core add
# their entries here, each with a help text for the status line.

proc ops_build_menus {mbar} {
    foreach {name label} {tools Tools surface Surface vertex Vertex} {
        util_menubar_menu $mbar $name $label
    }
}

proc ops_add_entry {name label command help} {
    set menu .mbar.$name.menu
    $menu add command -label $label -command $command
    if {$help ne ""} {
        menu_help $menu $label $help
    }
}

proc add_tools_menu_item {label command help} {
    ops_add_entry tools $label $command $help
}

proc add_surface_menu_item {label command help} {
    ops_add_entry surface $label $command $help
}

proc add_vertex_menu_item {label command help} {
    ops_add_entry vertex $label $command $help
}
