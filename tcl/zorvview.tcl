# The four OpenGL views in a 2x2 layout (or one of them alone), the View
# menu with zooming, fitting and centring, the mouse wheel, the palette of
# tool modes with the mode shown in the status area, the 3D menu of the
# viewer (spin or walk, centring, saved views and flights) and the 3D view's
# pop-up menu.

package require Togl 2.0

set viewsetting all
set UI(drawmode) move
array set ToglWinName {xy .main.views.xy zy .main.views.zy xz .main.views.xz xyz .main.views.xyz}

# Grid places of the four views: front and side above, plan and 3D below.
array set View {
    cell,xy {0 0} cell,zy {0 1} cell,xz {1 0} cell,xyz {1 1}
    label,all "All views" label,xy "Front (XY)" label,zy "Side (ZY)" label,xz "Plan (XZ)"
    label,xyz "3D (XYZ)"
    number,xy 0 number,zy 1 number,xz 2 number,xyz 3
    wheel_steps 10
    menu {
        {"Zoom in" zoom_in "zoom the flat views in"}
        {"Zoom out" zoom_out "zoom the flat views out"}
        {"Fit model" fit_all "show the whole model in the flat views"}
        {"Fit selection" fit_selected_all "show the selection in the flat views"}
        {"Centre on selection" goto_selected_all "centre every view on the selection"}
        {"Reset views" reset_views "every view back to its starting zoom and position"}
        {"Reset 3D perspective" do_perspective "set the 3D view's perspective for its size again"}
        -
        {"Redraw all" redraw_all "draw every view again"}
        {"Redraw flat views" redraw_orth "draw the front, side and plan views again"}
        {"Redraw 3D view" redraw_3d "draw the 3D view again"}
    }
}

# Every view is RGBA, double-buffered, with a depth buffer; the other views
# share display lists and buffers with the front view, so that a model is
# sent to GL once for all four, and the 3D view also has an accumulation
# buffer for antialiasing where the display offers one. The widget finds
# the one it shares with by its -ident, not by its path, and only once that
# one's GL context exists: asking for the front view's window id makes its
# window and context at once.
proc view_build {parent} {
    frame $parent.views
    set common {-rgba true -double true -depth true}
    togl $::ToglWinName(xy) -width $::prefs_frontwin_width -height $::prefs_frontwin_height {*}$common \
        -ident zorv_front_view
    set share {}
    if {$::prefs_share_opengl_contexts} {
        winfo id $::ToglWinName(xy)
        set share [list -sharelist zorv_front_view]
    }
    togl $::ToglWinName(zy) -width $::prefs_sidewin_width -height $::prefs_sidewin_height {*}$common {*}$share
    togl $::ToglWinName(xz) -width $::prefs_planwin_width -height $::prefs_planwin_height {*}$common {*}$share
    set size [list -width $::prefs_3dwin_width -height $::prefs_3dwin_height]
    if {[catch {togl $::ToglWinName(xyz) {*}$size {*}$common -accum true {*}$share}]
        && [catch {togl $::ToglWinName(xyz) {*}$size {*}$common {*}$share}]} {
        togl $::ToglWinName(xyz) {*}$size {*}$common
    }
    foreach key {xy zy xz xyz} {
        view_bind_wheel $::ToglWinName($key) $::View(number,$key)
        keys_bind_view $::ToglWinName($key) $::View(number,$key)
    }
    view_layout
    return $parent.views
}

# The mouse wheel zooms the view under the pointer: up zooms in.
proc view_bind_wheel {widget number} {
    set steps $::View(wheel_steps)
    bind $widget <Button-4> [list view_zoom $number $steps]
    bind $widget <Button-5> [list view_zoom $number -$steps]
    bind $widget <MouseWheel> [list view_wheel $number %D]
}

proc view_wheel {number delta} {
    view_zoom $number [expr {$delta > 0 ? $::View(wheel_steps) : -$::View(wheel_steps)}]
}

proc view_zoom {number steps} {
    zorv zoomview $number $steps
}

# Shows the views that viewsetting names.
proc view_layout {} {
    set frame [winfo parent $::ToglWinName(xy)]
    foreach key {xy zy xz xyz} {
        grid forget $::ToglWinName($key)
    }
    foreach i {0 1} {
        grid rowconfigure $frame $i -weight 0 -uniform {}
        grid columnconfigure $frame $i -weight 0 -uniform {}
    }
    if {$::viewsetting eq "all"} {
        foreach key {xy zy xz xyz} {
            lassign $::View(cell,$key) row column
            grid $::ToglWinName($key) -row $row -column $column -sticky nsew -padx 1 -pady 1
            grid rowconfigure $frame $row -weight 1 -uniform views
            grid columnconfigure $frame $column -weight 1 -uniform views
        }
    } elseif {[info exists ::ToglWinName($::viewsetting)]} {
        grid $::ToglWinName($::viewsetting) -row 0 -column 0 -sticky nsew
        grid rowconfigure $frame 0 -weight 1
        grid columnconfigure $frame 0 -weight 1
    }
}

proc view_show {which} {
    set ::viewsetting $which
    view_layout
    view_redraw all
}

# Every redraw of the menus, keys and windows goes through here: all, orth
# (the three flat views) or 3d.
proc view_redraw {which} {
    switch -- $which {
        all {zorv redraw_all}
        orth {zorv redraw_orth}
        3d {zorv redraw_3d}
    }
}

proc view_build_menu {mbar} {
    set m [util_menubar_menu $mbar view View]
    foreach key {all xy zy xz xyz} {
        $m add radiobutton -label $::View(label,$key) -variable viewsetting -value $key \
            -command [list view_show $key]
    }
    $m add separator
    util_menu_entries $m view_run $::View(menu)
    $m entryconfigure "Redraw all" -accelerator F5
    $m add separator
    $m add checkbutton -label "Textures in the 3D view" -variable prefs_view3dtextures \
        -command [list view_redraw 3d]
    $m add checkbutton -label "Textures in the flat views" -variable prefs_orth_textures \
        -command [list view_redraw orth]
    $m add cascade -label "Background image" -menu $m.background
    menu_help $m "Background image" "show a picture behind the grid of a flat view"
    view_build_background_menu [menu $m.background -tearoff 0]
}

# Background images: chosen with the texture file dialog or by name, for
# one flat view or all three, and cleared the same way.
array set Background {name "" view 0}

proc view_build_background_menu {m} {
    set views {0 "the front view" 1 "the side view" 2 "the plan view" 3 "all flat views"}
    foreach {number label} $views {
        $m add command -label "Load into $label..." -command [list view_run file_select_background_image $number]
    }
    $m add command -label "Load by file name..." -command view_background_open
    $m add separator
    foreach {number label} $views {
        $m add command -label "Clear $label" -command [list view_run clear_background_image $number]
    }
}

proc view_background_open {} {
    util_open_dialog .background view_background_build {}
}

proc view_background_build {w} {
    toplevel $w
    wm title $w "Background image"
    label $w.lname -text "Image file (GIF, SGI RGB or BMP)" -anchor w
    entry $w.name -textvariable Background(name) -width 40
    pack $w.lname $w.name -fill x -padx 6 -pady 2
    frame $w.views
    foreach {number label} {0 Front 1 Side 2 Plan 3 All} {
        radiobutton $w.views.v$number -text $label -variable Background(view) -value $number
        pack $w.views.v$number -side left
    }
    pack $w.views -padx 6
    frame $w.buttons
    button $w.buttons.load -text Load -width 8 -command view_background_load
    button $w.buttons.clear -text Clear -width 8 -command {view_run clear_background_image $::Background(view)}
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.load $w.buttons.clear $w.buttons.close -side left -padx 4 -pady 4
    pack $w.buttons
    bind $w.name <Return> view_background_load
}

proc view_background_load {} {
    view_run load_background_image $::Background(name) $::Background(view)
}

# Every view command of the menu goes through here; its answer, if any, goes
# to the status line.
proc view_run {args} {
    util_run {*}$args
}

# ---- the tool modes ----

# The palette's rows: the mode's name (as the core knows it), its label and
# its help. The drags of each tool happen in the front, side and plan views.
set Tool(modes) {
    {move Move "drag the selection to move it, a handle to resize it; elsewhere drag to select"}
    {rotate Rotate "drag the selection sideways to turn it in the view's plane"}
    {extrude Extrude "drag the selected surfaces out into new walls"}
    -
    {polygon Polygon "click the corners of a polygon; the middle or right button ends it"}
    {polyline "Closed line" "click the corners of a closed line; the middle or right button ends it"}
    {line Line "click the points of a line; the middle or right button ends it"}
    -
    {circle Circle "drag out a circle outline (shift: round)"}
    {disk Disk "drag out a disk (shift: round)"}
    {rect Rectangle "drag out a rectangle (shift: square)"}
    {grid Grid "drag out a grid of lines"}
    {mesh Mesh "drag out a mesh of quads"}
    {box Box "drag out a box (shift: cube)"}
    {cylinder Cylinder "drag out a cylinder standing out of the view"}
    {sphere Sphere "drag out a sphere (shift: round)"}
    {light Light "click where a new light goes"}
    {zoom Zoom "the right button zooms, the middle one pans"}
}

# The core reports the tool mode by name.
proc set_draw_mode_ui {name} {
    set ::UI(drawmode) $name
}

# Every choice of a tool goes through here.
proc tool_choose {name} {
    zorv set_draw_mode $name
}

# A column of buttons beside the views, the current tool pressed in, and
# whether a tool stays chosen after it has made something.
proc tool_build_palette {parent} {
    set f [frame $parent.tools -relief raised -borderwidth 1]
    label $f.title -text Tools -anchor w
    pack $f.title -side top -fill x
    set n 0
    foreach row $::Tool(modes) {
        if {$row eq "-"} {
            frame $f.gap[incr n] -height 6
            pack $f.gap$n -side top
            continue
        }
        lassign $row name label help
        radiobutton $f.$name -text $label -variable UI(drawmode) -value $name -indicatoron 0 \
            -anchor w -padx 4 -pady 1 -borderwidth 1 -command [list tool_choose $name]
        pack $f.$name -side top -fill x
        balloon_help $f.$name $help
    }
    checkbutton $f.keep -text "Keep tool" -variable drawmode_preserve -anchor w
    pack $f.keep -side top -fill x -pady {6 0}
    balloon_help $f.keep "keep the drawing tool after making a shape, instead of going back to Move"
    return $f
}

# The same choice from the menu bar, for the keyboard.
proc tool_build_menu {m} {
    foreach row $::Tool(modes) {
        if {$row eq "-"} {
            continue
        }
        lassign $row name label help
        $m add radiobutton -label "$label tool" -variable UI(drawmode) -value $name \
            -command [list tool_choose $name]
        menu_help $m "$label tool" $help
    }
    $m add checkbutton -label "Keep the tool after making a shape" -variable drawmode_preserve
    $m add separator
}

proc view_build_status {parent} {
    return [util_status_field $parent.drawmode UI(drawmode) 7 "tool mode"]
}

# ---- the 3D viewer ----

# Views remembered by name (the whole view as the core gives it: spin or
# walk, and its numbers), and the steps a flight to one of them takes.
array set View3d {
    bookmarks {}
    fly_steps 40
    menu {
        {"Level the view" person_level "no tilt and no roll: the horizon straight"}
        {"Look at the selection" set_view_3d_selection "turn about (or walk back from) the selection's centre"}
        {"Centre on the 3D cursor" set_view_3d_cursor "turn about the 3D cursor (alt-click in a flat view places it)"}
        {"Centre on the origin" set_view_3d_origin "turn about the origin"}
        {"Where is the 3D cursor?" get_3d_cursor "the 3D cursor's position on the status line"}
    }
}

proc view3d_build_menu {mbar} {
    set m [util_menubar_menu $mbar view3d 3D]
    $m add radiobutton -label "Spin the model" -variable person_walk_vehicle -value 0 \
        -command [list view3d_run set_spin_viewer]
    menu_help $m "Spin the model" "the 3D view turns the model: drag to spin, middle button pans, right zooms"
    $m add radiobutton -label "Walk through the model" -variable person_walk_vehicle -value 1 \
        -command [list view3d_run set_walk_viewer]
    menu_help $m "Walk through the model" "the 3D view walks: drag to go and turn, arrow keys step"
    $m add separator
    util_menu_entries $m view3d_run $::View3d(menu)
    $m add separator
    $m add command -label "Remember this view..." -command view3d_remember
    menu_help $m "Remember this view..." "keep where the 3D view looks from, under a name"
    $m add cascade -label "Go to view" -menu $m.goto
    $m add cascade -label "Fly to view" -menu $m.fly
    util_menu_entries $m view3d_place {
        {"Go to a place..." {ask person_set_loc_dir "Go to a place"}
            "put the viewer at a location, looking along a direction"}
        {"Fly to a place..." {ask fly "Fly to a place"} "fly the viewer to a location and direction"}
    }
    menu $m.goto -tearoff 0
    menu $m.fly -tearoff 0
    # Where the 3D view starts, to go back to.
    lappend ::View3d(bookmarks) [list Start [view3d_run person_get_view]]
    view3d_build_bookmarks
}

# Asks for a place as the core writes one: the location's three numbers,
# then the direction's three; the present place to start from.
proc view3d_place {action command title} {
    util_ask .askplace $title "Location x y z, then direction x y z:" [view3d_run person_get_loc_dir] \
        [list view3d_go $command]
}

proc view3d_go {command where} {
    set numbers [expr {![catch {llength $where} n] && $n == 6}]
    foreach word [expr {$numbers ? $where : {}}] {
        set numbers [expr {$numbers && [util_is_number $word]}]
    }
    if {!$numbers} {
        display_message "a place is six numbers: location x y z, then direction x y z"
        return
    }
    if {$command eq "fly"} {
        view3d_fly $where
    } else {
        view3d_run $command $where
    }
}

# Every viewer command of the menu and the pop-up goes through here.
proc view3d_run {command args} {
    set answer [zorv $command {*}$args]
    if {$command eq "get_3d_cursor"} {
        display_message "the 3D cursor is at $answer"
    }
    return $answer
}

proc view3d_remember {} {
    util_ask .askview "Remember this view" "Name of the view:" "view [expr {[llength $::View3d(bookmarks)] + 1}]" \
        view3d_add_bookmark
}

proc view3d_add_bookmark {name} {
    if {[string trim $name] eq ""} {
        display_message "Remember this view: no name given"
        return
    }
    lappend ::View3d(bookmarks) [list $name [view3d_run person_get_view]]
    view3d_build_bookmarks
    display_message "view \"$name\" remembered"
}

proc view3d_build_bookmarks {} {
    set m .mbar.view3d.menu
    $m.goto delete 0 end
    $m.fly delete 0 end
    foreach bookmark $::View3d(bookmarks) {
        lassign $bookmark name where
        $m.goto add command -label $name -command [list view3d_run person_set_view $where]
        $m.fly add command -label $name -command [list view3d_fly_to_view $where]
    }
}

# A remembered view: a walking viewer flies to a place seen walking; a
# view seen spinning (the model turned, not the eye moved) is gone to at
# once.
proc view3d_fly_to_view {view} {
    if {[lindex $view 0] eq "walk" && $::person_walk_vehicle} {
        view3d_fly [lrange $view 1 6]
    } else {
        view3d_run person_set_view $view
    }
}

# Six numbers: where to and which way. The flight runs to its end before
# the program answers again.
proc view3d_fly {where} {
    view3d_run viewer_flyto $::View3d(fly_steps) {*}$where
}

# A pop-up menu of the views' layout and redraws, at screen position x y.
proc popup_3d_menu {x y} {
    set m .viewpopup
    if {![winfo exists $m]} {
        menu $m -tearoff 0
        foreach key {all xy zy xz xyz} {
            $m add radiobutton -label $::View(label,$key) -variable viewsetting -value $key \
                -command [list view_show $key]
        }
        $m add separator
        $m add radiobutton -label "Spin the model" -variable person_walk_vehicle -value 0 \
            -command [list view3d_run set_spin_viewer]
        $m add radiobutton -label "Walk through the model" -variable person_walk_vehicle -value 1 \
            -command [list view3d_run set_walk_viewer]
        $m add command -label "Look at the selection" -command [list view3d_run set_view_3d_selection]
        $m add separator
        $m add command -label "Redraw all" -command {view_redraw all}
    }
    tk_popup $m $x $y
}

# ---- the animation bar ----

# Under the views while there are bones (plug-ins make them): the
# animator's time on a slider, Play (and Stop) and Step. Playing steps the
# time by Anim(step) every Anim(delay) milliseconds and redraws the 3D view,
# where the bones are drawn.
array set Anim {time 1 playing 0 step 1 delay 40 after ""}

# Every command of the animation bar goes through here.
proc anim_call {args} {
    return [zorv {*}$args]
}

proc anim_build {w} {
    frame $w -relief raised -borderwidth 1
    label $w.label -text "Time"
    scale $w.time -orient horizontal -from 1 -to 60 -resolution 0.1 -showvalue 1 -variable Anim(time) \
        -command anim_set_time -length 300
    button $w.play -text Play -width 6 -command anim_play_toggle
    button $w.step -text Step -width 6 -command anim_step
    pack $w.label -side left -padx 4
    pack $w.time -side left -fill x -expand 1
    pack $w.play $w.step -side left -padx 2 -pady 2
    balloon_help $w.time "the animation's time: drag to show the bones at that moment"
    balloon_help $w.play "play the animation, or stop it"
    balloon_help $w.step "move the animation on by one step"
    return $w
}

# The core tells when it gets a bone.
proc anim_bones_changed {} {
    util_when_idle anim_sync
}

# The bar shows while there are bones and follows the animator's time.
proc anim_sync {} {
    set w .anim
    set bones [anim_call animator_get_num_bones]
    if {$bones > 0 && ![winfo ismapped $w] && [winfo manager $w] eq ""} {
        pack $w -side bottom -fill x -before .main
    } elseif {$bones == 0 && [winfo manager $w] ne ""} {
        anim_stop
        pack forget $w
    }
    $w.time configure -to [anim_call animator_get_max_time]
    anim_show_time
}

proc anim_show_time {} {
    set ::Anim(time) [expr {double([anim_call animator_get_current_time])}]
}

# The slider moved: the bones take that moment. Setting the slider from the
# core's time asks for the time it already is, which changes nothing.
proc anim_set_time {value} {
    if {$value != [anim_call animator_get_current_time]} {
        anim_call animator_set_current_time $value
        view_redraw 3d
    }
}

proc anim_step {} {
    anim_call animator_advance_animation $::Anim(step)
    anim_show_time
    view_redraw 3d
}

proc anim_play_toggle {} {
    if {$::Anim(playing)} {
        anim_stop
    } else {
        set ::Anim(playing) 1
        .anim.play configure -text Stop
        anim_tick
    }
}

proc anim_stop {} {
    set ::Anim(playing) 0
    after cancel $::Anim(after)
    if {[winfo exists .anim]} {
        .anim.play configure -text Play
    }
}

proc anim_tick {} {
    if {!$::Anim(playing)} {
        return
    }
    anim_step
    set ::Anim(after) [after $::Anim(delay) anim_tick]
}
