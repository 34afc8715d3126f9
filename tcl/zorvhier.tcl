# Select modes and the selection: the select-mode buttons of the status
# area, kept in step with the mode the core reports, and the Select menu.

# Per mode: the word the core reports it by, its number and its label. The
# light mode (4) has no button: nothing can be selected in it.
array set Hier {
    modes {tree 0 Group object 1 Object surface 2 Surface vertex 3 Vertex}
    menu {
        {"Select all" select_all "select everything the select mode allows"}
        {"Select by name..." {ask select_by_name "Select by name"} "select the objects with a name"}
        {"Unselect by name..." {ask unselect_by_name "Unselect by name"}
            "remove the objects with a name from the selection"}
        -
        {"Select part-selected surfaces" select_part_selected_surfaces
            "select the surfaces that have a selected vertex"}
        {"Select surfaces by material..." material "select the surfaces of one material"}
    }
}
set UI(selectmode) tree

proc set_select_mode_ui {word} {
    set ::UI(selectmode) $word
}

# Every selection command of the menu and the buttons goes through here.
proc hier_run {args} {
    return [util_run {*}$args]
}

proc hier_set_mode {number} {
    hier_run set_select_mode $number
}

proc hier_build_status {parent} {
    set f [frame $parent.selectmode]
    foreach {word number label} $::Hier(modes) {
        radiobutton $f.$word -text $label -variable UI(selectmode) -value $word -indicatoron 0 \
            -padx 3 -pady 0 -borderwidth 1 -command [list hier_set_mode $number]
        pack $f.$word -side left
        balloon_help $f.$word "select mode: [string tolower $label]s"
    }
    return $f
}

proc hier_build_menu {mbar} {
    set m [util_menubar_menu $mbar select Select]
    foreach {word number label} $::Hier(modes) {
        $m add radiobutton -label "$label mode" -variable UI(selectmode) -value $word \
            -command [list hier_set_mode $number]
    }
    $m add separator
    util_menu_entries $m hier_menu_action $::Hier(menu)
}

# A menu action: a command, a name asked for one, or a material number.
proc hier_menu_action {action args} {
    switch -- $action {
        ask {
            lassign $args command title
            util_ask .askname $title "Object name:" "" [list hier_run $command]
        }
        material {
            util_ask .askmaterial "Select by material" "Material number:" [palette_current] \
                hier_select_material
        }
        default {
            hier_run $action
        }
    }
}

proc hier_select_material {number} {
    set number [string trim $number]
    if {![string is integer -strict $number] || $number < 0} {
        display_message "not a material number: $number"
        return
    }
    hier_run select_surfaces_by_material $number
}
