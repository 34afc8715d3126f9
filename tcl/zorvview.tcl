# The four OpenGL views in a 2x2 layout (or one of them alone), the View
# menu with zooming, fitting and centring, the mouse wheel, the tool mode
# shown in the status area and the 3D view's pop-up menu.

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

# Every view is RGBA, double-buffered, with a depth buffer; the flat views
# share display lists with the front view, and the 3D view also has an
# accumulation buffer for antialiasing where the display offers one.
proc view_build {parent} {
    frame $parent.views
    set common {-rgba true -double true -depth true}
    togl $::ToglWinName(xy) -width $::prefs_frontwin_width -height $::prefs_frontwin_height {*}$common
    set share {}
    if {$::prefs_share_opengl_contexts} {
        set share [list -sharelist $::ToglWinName(xy)]
    }
    togl $::ToglWinName(zy) -width $::prefs_sidewin_width -height $::prefs_sidewin_height {*}$common {*}$share
    togl $::ToglWinName(xz) -width $::prefs_planwin_width -height $::prefs_planwin_height {*}$common {*}$share
    set size [list -width $::prefs_3dwin_width -height $::prefs_3dwin_height]
    if {[catch {togl $::ToglWinName(xyz) {*}$size {*}$common -accum true}]} {
        togl $::ToglWinName(xyz) {*}$size {*}$common
    }
    foreach key {xy zy xz xyz} {
        view_bind_wheel $::ToglWinName($key) $::View(number,$key)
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
    set views {0 "front view" 1 "side view" 2 "plan view" 3 "all flat views"}
    foreach {number label} $views {
        $m add command -label "Load into the $label..." -command [list view_run file_select_background_image $number]
    }
    $m add command -label "Load by file name..." -command view_background_open
    $m add separator
    foreach {number label} $views {
        $m add command -label "Clear the $label" -command [list view_run clear_background_image $number]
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
    bind $w <Escape> [list wm withdraw $w]
}

proc view_background_load {} {
    view_run load_background_image $::Background(name) $::Background(view)
}

# Every view command of the menu goes through here; its answer, if any, goes
# to the status line.
proc view_run {args} {
    util_run {*}$args
}

# The core reports the tool mode by name.
proc set_draw_mode_ui {name} {
    set ::UI(drawmode) $name
}

proc view_build_status {parent} {
    return [util_status_field $parent.drawmode UI(drawmode) 7 "tool mode"]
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
