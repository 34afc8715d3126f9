# The Object menu: grouping, hiding and locking, normals, the materials of
# the palette and the Texture submenu that the core fills with one entry per
# loaded texture. Unhide and Unlock can be used only while something is
# hidden or locked.

# Rows: label, command, help; "-" is a separator.
set Object(menu) {
    {Group group "put the selected objects into a new group"}
    {Ungroup ungroup "dissolve the selected groups into their children"}
    -
    {"Hide selected" hide_selected "hide the selected objects"}
    {"Hide unselected" hide_unselected "hide every object that is not selected"}
    {"Unhide all" unhide "show every hidden object"}
    -
    {"Lock selected" lock_selected "lock the selected objects: they can no longer be selected"}
    {"Lock unselected" lock_unselected "lock every object that is not selected"}
    {"Unlock all" unlock "unlock every locked object"}
    -
    {"Recalculate all normals" recalc_normals_all "recalculate the normals of every object"}
}

# Every command of the menu goes through here.
proc object_run {command} {
    return [util_run $command]
}

proc object_build_menu {mbar} {
    set m [util_menubar_menu $mbar object Object]
    $m configure -postcommand object_sync
    $m add cascade -label Texture -menu $m.texture
    menu $m.texture -tearoff 0
    $m add separator
    util_menu_entries $m object_run $::Object(menu)
    $m add separator
    util_menu_entries $m {} {
        {"Edit current material..." palette_edit_current "change the colours of the palette's current material"}
        {"New material" palette_new "add a copy of the current material to the palette"}
    }
    object_sync
}

# The core tells Tcl when the two flags change; the menu follows them.
proc object_sync {args} {
    set m .mbar.object.menu
    if {![winfo exists $m]} {
        return
    }
    $m entryconfigure "Unhide all" -state [expr {$::objects_are_hidden ? "normal" : "disabled"}]
    $m entryconfigure "Unlock all" -state [expr {$::objects_are_locked ? "normal" : "disabled"}]
}

trace add variable ::objects_are_hidden write object_sync
trace add variable ::objects_are_locked write object_sync
