# The texture-coordinate editor's window (Surface > Edit texture
# coordinates...): an OpenGL view of the texture with the outlines of the
# selected surfaces, where the core's editor runs the mouse, and a bar of
# buttons for its commands. The editor reports on the labels .uvedit.info
# and .uvedit.info2 and asks uv_do_sensitivity which buttons can be used.
#
# In the view: button 1 selects (drag for a box, shift adds), drags the
# selection inside its box, resizes it on a handle and turns it on the ring
# around the box; shift with button 2 or 3 removes from the selection;
# button 2 (or control with button 3) pans, button 3 and the wheel zoom.

set UI(uv_coor) ""
# mode: the select mode's button; selected_surfaces and selected_corners:
# the editor's counts, which the core sets before uv_do_sensitivity.
array set UVEdit {mode 0 selected_surfaces 0 selected_corners 0}

# The Surface menu's first entries (the menu is built by then): the editor,
# and planar or spherical mapping of the selected surfaces as a view sees
# them.
proc uv_build_menu_entries {m} {
    $m insert 0 command -label "Edit texture coordinates..." -command uv_open
    menu_help $m "Edit texture coordinates..." "move, turn and map the texture coordinates of the selected surfaces"
    $m insert 1 cascade -label "Map texture coordinates" -menu $m.uvmap
    menu_help $m "Map texture coordinates" "new texture coordinates for the selected surfaces"
    util_menu_entries [menu $m.uvmap -tearoff 0] uv_remap_view {
        {"As the front view sees them" 0 "project the texture along z"}
        {"As the side view sees them" 1 "project the texture along x"}
        {"As the plan view sees them" 2 "project the texture along y"}
        {"Around the selection's centre" 3 "wrap the texture around the selection, as on a sphere"}
    }
    $m insert 2 separator
}

proc uv_remap_view {window} {
    return [util_run remap_textures $window]
}

# Every command of the editor's window goes through here.
proc uv_call {args} {
    return [zorv {*}$args]
}

# The editor opens with the whole texture fitted to its view.
proc uv_open {} {
    if {![winfo exists .uvedit]} {
        uv_build .uvedit
    }
    wm deiconify .uvedit
    raise .uvedit
    update idletasks
    uv_call inituv .uvedit.togl
    set ::UVEdit(mode) 0
    update idletasks
    uv_call uv_view_fit
}

proc uv_close {} {
    if {[winfo exists .uvedit]} {
        uv_call closeuv
        wm withdraw .uvedit
    }
}

# Rows of the two button bars: name, label, command, help. The first bar
# also holds the select modes and the Map menu.
set UVEdit(select_buttons) {
    {all "Select all" {uv_call uv_select_all} "select every surface or corner shown"}
    {none "Select none" {uv_call uv_clear_selection} "clear the editor's selection"}
}
set UVEdit(edit_buttons) {
    {fliph "Flip across" {uv_call uv_flip 1} "mirror the selection left to right"}
    {flipv "Flip up" {uv_call uv_flip 0} "mirror the selection top to bottom"}
    {cw "Turn right" {uv_call uv_rotate 0} "turn the selection a quarter turn clockwise"}
    {ccw "Turn left" {uv_call uv_rotate 1} "turn the selection a quarter turn anticlockwise"}
    {snap "Snap together" {uv_call uv_snap_together} "move the selected corners to their middle"}
}
set UVEdit(view_buttons) {
    {in "Zoom in" {uv_call uv_zoom 20} "show the texture larger"}
    {out "Zoom out" {uv_call uv_zoom -20} "show the texture smaller"}
    {fit Fit {uv_call uv_view_fit} "show the whole texture as large as the view holds it"}
    {reset 1:1 {uv_call uv_view_reset} "one screen pixel per texture pixel, the texture in the middle"}
    {close Close uv_close "close the editor"}
}

# Buttons $f.$name in a row, packed in $f or in a frame within it.
proc uv_button_row {f rows {in ""}} {
    if {$in eq ""} {
        set in $f
    }
    foreach row $rows {
        lassign $row name label command help
        button $f.$name -text $label -command $command
        pack $f.$name -in $in -side left -padx {4 0}
        balloon_help $f.$name $help
    }
}

# Two rows of buttons over the view and one below, so that the window fits
# an 800x600 screen; the information lines wrap within its width.
proc uv_build {w} {
    toplevel $w
    wm title $w "Texture coordinates"
    wm protocol $w WM_DELETE_WINDOW uv_close
    frame $w.bar
    frame $w.bar.row1
    frame $w.bar.row2
    pack $w.bar.row1 $w.bar.row2 -side top -fill x -pady {0 2}
    radiobutton $w.bar.surfaces -text Surfaces -variable UVEdit(mode) -value 0 -indicatoron 0 \
        -command {uv_call uv_selectmode 0}
    radiobutton $w.bar.corners -text Corners -variable UVEdit(mode) -value 1 -indicatoron 0 \
        -command {uv_call uv_selectmode 1}
    pack $w.bar.surfaces $w.bar.corners -in $w.bar.row1 -side left
    balloon_help $w.bar.surfaces "select whole surfaces"
    balloon_help $w.bar.corners "select single corners"
    uv_button_row $w.bar $::UVEdit(select_buttons) $w.bar.row1
    menubutton $w.bar.map -text "Map" -menu $w.bar.map.menu -relief raised -indicatoron 1
    menu $w.bar.map.menu -tearoff 0
    foreach {label kind} {"As the front view sees them" 0 "As the side view sees them" 1
            "As the plan view sees them" 2 "Around their centre" 3} {
        $w.bar.map.menu add command -label $label -command [list uv_call uv_remap $kind]
    }
    pack $w.bar.map -in $w.bar.row1 -side left -padx {4 0}
    balloon_help $w.bar.map "new coordinates for the selected surfaces"
    uv_button_row $w.bar $::UVEdit(edit_buttons) $w.bar.row2
    togl $w.togl -width 400 -height 320 -rgba true -double true
    frame $w.view
    uv_button_row $w.view $::UVEdit(view_buttons)
    label $w.coor -width 12 -anchor e
    set ::UI(uv_coor) $w.coor
    pack $w.coor -in $w.view -side right -padx 4
    label $w.info -anchor w -justify left -wraplength 400
    label $w.info2 -anchor w -justify left -wraplength 400
    bind $w.info <Configure> [list uv_wrap_info $w]
    pack $w.bar -side top -fill x -padx 4 -pady {4 0}
    pack $w.info $w.info2 -side top -fill x -padx 4
    pack $w.view -side bottom -fill x -pady 4
    pack $w.togl -side top -fill both -expand 1 -padx 4
    bind $w <Escape> uv_close
    util_place_over_main $w
}

# The information lines wrap at the window's width, never widening it.
proc uv_wrap_info {w} {
    set width [expr {max(100, [winfo width $w] - 12)}]
    foreach label [list $w.info $w.info2] {
        if {[$label cget -wraplength] != $width} {
            $label configure -wraplength $width
        }
    }
}

# The core asks after each drawing: buttons that need a selection follow it.
proc uv_do_sensitivity {} {
    if {![winfo exists .uvedit]} {
        return
    }
    set surfaces $::UVEdit(selected_surfaces)
    set corners $::UVEdit(selected_corners)
    set any [expr {$surfaces > 0 || $corners > 0}]
    foreach name {fliph flipv cw ccw} {
        .uvedit.bar.$name configure -state [expr {$any ? "normal" : "disabled"}]
    }
    .uvedit.bar.snap configure -state [expr {$corners > 0 ? "normal" : "disabled"}]
    .uvedit.bar.map configure -state [expr {$surfaces > 0 ? "normal" : "disabled"}]
}

uv_build_menu_entries .mbar.surface.menu
