# The 3D view's remembered views, its reset and a new model, as a user sees
# them: the program starts looking a little down on the ground; a view
# remembered while spinning comes back pixel for pixel (by Go to view and
# by Fly to view) after the model was spun and zoomed; Reset views and File
# > New level the camera (no tilt, the start zoom, the eye at the init3d
# settings looking down -z) in spin and in walk mode, without zooming to
# the model.
settle
zorv new_cube
set w $ToglWinName(xyz)
set cx [expr {[winfo width $w] / 2}]
set cy [expr {[winfo height $w] / 2}]

proc view_3d_now {what} {
    mark_frames
    zorv redraw_3d
    wait_for_frames xyz $what
    return [screenshot]
}

# The 3D view's pixels as a photo of their own.
proc image_3d {shot} {
    set w $::ToglWinName(xyz)
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    set image [image create photo]
    $image copy $shot -from $x $y [expr {$x + [winfo width $w]}] [expr {$y + [winfo height $w]}]
    return $image
}

proc same_3d {a b what} {
    set ia [image_3d $a]
    set ib [image_3d $b]
    check {[$ia data -format ppm] eq [$ib data -format ppm]} "$what: the 3D view shows the same pixels"
    image delete $ia $ib
}

# Sampled pixels of the ground grid's colour in the 3D view.
proc grid_pixels {shot} {
    set colour [hex_colour $::prefs_col_3dgrid]
    set w $::ToglWinName(xyz)
    set n 0
    for {set y 0} {$y < [winfo height $w]} {incr y 2} {
        for {set x 0} {$x < [winfo width $w]} {incr x 2} {
            incr n [expr {[view_pixel $shot xyz $x $y] eq $colour}]
        }
    }
    return $n
}

proc spin_and_zoom {} {
    global w cx cy
    mouse_drag xyz 1 [list [list $cx $cy] [list [expr {$cx + 30}] [expr {$cy - 20}]] [list [expr {$cx + 70}] [expr {$cy - 25}]]]
    event generate $w <Button-4> -x $cx -y $cy
    event generate $w <Leave>
    settle
}

set start [view_3d_now "the start"]
check {[grid_pixels $start] > 800} "the start view shows the ground ([grid_pixels $start] grid pixels)"

# ---- a view remembered while spinning ----
spin_and_zoom
set turned [view_3d_now "the model spun"]
.mbar.view3d.menu invoke "Remember this view..."
wait_shown .askview "the dialog naming the view"
set Ask(value,.askview) turned
.askview.buttons.ok invoke
settle
spin_and_zoom
set away [view_3d_now "spun away"]
check {[view_changes $turned $away xyz] > 50} "spinning and zooming changed the picture"
mark_frames
.mbar.view3d.menu.goto invoke turned
wait_for_frames xyz "Go to view"
same_3d $turned [screenshot] "Go to view > turned"
spin_and_zoom
mark_frames
.mbar.view3d.menu.fly invoke turned
wait_for_frames xyz "Fly to view"
settle
same_3d $turned [screenshot] "Fly to view > turned"

# ---- Reset views: no tilt, the start zoom ----
set level "spin 0.000000 0.000000 5.000000  0.000000 0.000000 -1.000000  0.000000 0.000000  0.000000 0.000000 0.000000  0.000000 0.000000 0.000000  1.000000"
spin_and_zoom
mark_frames
.mbar.view.menu invoke "Reset views"
wait_for_frames xyz "Reset views"
check_equal [zorv person_get_view] $level "Reset views levels the spinning camera"
set reset [screenshot]
check {[view_changes $start $reset xyz] > 50} "the reset view is not the tilted start view"
# The reset view is the same picture whatever the camera was before.
.mbar.view3d.menu.goto invoke turned
settle
mark_frames
.mbar.view.menu invoke "Reset views"
wait_for_frames xyz "Reset views from the remembered view"
same_3d $reset [screenshot] "Reset views from elsewhere"

# ---- File > New: the same reset ----
spin_and_zoom
set unsaved_changes 0
mark_frames
.mbar.file.menu invoke New
wait_for_frames xyz "File > New"
check_equal [zorv person_get_view] $level "File > New levels the camera"

# ---- walking: the eye back at the init3d settings, looking down -z ----
.mbar.view3d.menu invoke "Walk through the model"
view_key xyz Down
view_key xyz Left
mark_frames
.mbar.view.menu invoke "Reset views"
wait_for_frames xyz "Reset views while walking"
check_equal [zorv person_get_loc_dir] "0.000000 0.000000 5.000000  0.000000 0.000000 -1.000000" \
    "a reset while walking puts the eye at the start place, level"
check_equal $person_walk_vehicle 1 "and keeps walking"
test_done
