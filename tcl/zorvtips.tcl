# Tips shown at start-up (when the setting asks for them) and on request,
# one at a time and in order: the setting current_tip is the next one to
# show, so neither a session nor the next start-up repeats a tip before
# every other has been shown.

set Tips(texts) {
    "The four views show the model from the front, the side, above and in\nperspective. The View menu shows all four or one of them alone."
    "File > Settings changes colours, grids, segment counts and more.\nSave keeps them for the next time ZORV starts."
    "Help > List commands shows every command the scripts can run with\n\"zorv name arguments\"."
    "F5 redraws every view."
    "Object > Hierarchy shows every object as a tree: select, hide and\norder them there. Object > Properties names the current object."
    "Leave the pointer over a field of the status line to see what it shows."
    "A message too long for the status line shows whole under the pointer;\nHelp > Messages... (or a click on the message) lists every message."
    "Ctrl+Z undoes the last change and Ctrl+Y redoes it; the Edit menu and\nthe status line name what they would undo and redo."
    "The Group, Object, Surface and Vertex buttons of the status line choose\nwhat a click or a dragged box selects. O, S and V over a view do the same."
    "Click a colour of the palette beside the views to give the selection\nthat material; the right button edits the material, + adds a new one."
    "The mouse wheel zooms the view under the pointer; the middle button\npans and the right button zooms by dragging."
    "M, R and E over a flat view choose the Move, Rotate and Extrude tools;\nG switches the grid and W the wireframe."
    "View > Background image puts a picture behind the grid of a flat view,\nto model over a drawing or a photograph."
    "Object > Move..., Rotate... and Scale... change the selection by exact\namounts; Object > Mirror flips it about its centre."
    "The 3D menu walks through the model, remembers views by name and flies\nback to them."
    "Escape closes a dialog as its Cancel or Close button does."
}

proc show_tip {} {
    util_open_dialog .tip tips_build tips_next
}

proc tips_build {w} {
    toplevel $w
    wm title $w "ZORV tip"
    wm protocol $w WM_DELETE_WINDOW [list destroy $w]
    label $w.text -justify left -anchor nw -width 70 -height 4 -padx 8 -pady 8
    checkbutton $w.startup -text "Show tips at start-up" -variable prefs_show_startup_tips
    frame $w.buttons
    button $w.buttons.next -text "Next tip" -command tips_next
    button $w.buttons.close -text Close -command [list destroy $w]
    pack $w.buttons.next $w.buttons.close -side left -padx 4
    pack $w.text -fill both -expand 1
    pack $w.startup -anchor w -padx 8
    pack $w.buttons -pady 6
}

# The tip to show next, whatever the setting holds.
proc tips_index {} {
    set count [llength $::Tips(texts)]
    set index $::prefs_current_tip
    if {![string is integer -strict $index] || $index < 0} {
        set index 0
    }
    return [expr {$index % $count}]
}

# Shows the next tip and moves the setting on past it.
proc tips_next {} {
    set index [tips_index]
    .tip.text configure -text [lindex $::Tips(texts) $index]
    set ::prefs_current_tip [expr {($index + 1) % [llength $::Tips(texts)]}]
}
