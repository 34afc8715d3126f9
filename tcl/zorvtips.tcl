# Tips shown at start-up (when the setting asks for them) and on request,
# one at a time; the setting current_tip remembers where the user got to.

set Tips(texts) {
    "The four views show the model from the front, the side, above and in\nperspective. The View menu shows all four or one of them alone."
    "File > Settings changes colours, grids, segment counts and more.\nSave keeps them for the next time ZORV starts."
    "Help > List commands shows every command the scripts can run with\n\"zorv name arguments\"."
    "F5 redraws every view."
    "Object > Hierarchy shows every object as a tree: select, hide and\norder them there. Object > Properties names the current object."
    "Leave the pointer over a field of the status line to see what it shows."
}

proc show_tip {} {
    util_open_dialog .tip tips_build tips_show_current
}

proc tips_build {w} {
    toplevel $w
    wm title $w "ZORV tip"
    wm protocol $w WM_DELETE_WINDOW [list destroy $w]
    label $w.text -justify left -anchor nw -width 60 -height 4 -padx 8 -pady 8
    checkbutton $w.startup -text "Show tips at start-up" -variable prefs_show_startup_tips
    frame $w.buttons
    button $w.buttons.next -text "Next tip" -command tips_next
    button $w.buttons.close -text Close -command [list destroy $w]
    pack $w.buttons.next $w.buttons.close -side left -padx 4
    pack $w.text -fill both -expand 1
    pack $w.startup -anchor w -padx 8
    pack $w.buttons -pady 6
    util_place_over_main $w
}

proc tips_index {} {
    set count [llength $::Tips(texts)]
    set index $::prefs_current_tip
    if {![string is integer -strict $index] || $index < 0} {
        set index 0
    }
    return [expr {$index % $count}]
}

proc tips_show_current {} {
    .tip.text configure -text [lindex $::Tips(texts) [tips_index]]
}

proc tips_next {} {
    set ::prefs_current_tip [expr {([tips_index] + 1) % [llength $::Tips(texts)]}]
    tips_show_current
}
