# A white box and a flat quad (a table top) in the default light and
# material: each flat face shows one shade in every view. Turned to the
# headlight in a flat view, its white light and the material's highlight
# make the face pure white; the 3D view's headlight shines the way the eye
# looks, so the front face is white there too and the faces turned further
# from the eye are darker. With the headlights off (L in the 3D view, L in a
# flat view) and no light in the scene, only GL's global ambient light is
# left on the material's ambient colour: the model is nearly black. The
# views show no grids (the test's settings), so everything that is not
# background is the model.
settle
wm geometry . 800x600+0+0
settle

# The colours of a view's pixels sampled every other pixel inside a
# rectangle of window pixels, with how often each shows.
proc colours_in {image key x0 y0 x1 y1} {
    set counts [dict create]
    for {set y $y0} {$y <= $y1} {incr y 2} {
        for {set x $x0} {$x <= $x1} {incr x 2} {
            dict incr counts [view_pixel $image $key $x $y]
        }
    }
    return $counts
}

# The model's colours in a view: all but the background's.
proc model_colours {image key} {
    set w $::ToglWinName($key)
    set bg [hex_colour [expr {$key eq "xyz" ? $::prefs_col_3dbackground : $::prefs_col_background}]]
    set counts [colours_in $image $key 2 20 [expr {[winfo width $w] - 3}] [expr {[winfo height $w] - 3}]]
    return [dict remove $counts $bg]
}

# A face in the headlight: white where it faces the light, else at least
# apart from black. Without the headlights: GL's global ambient of 0.2 on
# the default material's ambient of 0.2, about 10 of 255.
proc check_lit {colour what} {
    if {$::Shading(headlight)} {
        check {[brightness $colour] > 40} "$what ($colour) is lit by the headlight"
    } else {
        check {[brightness $colour] < 16} "$what ($colour) has only the global ambient light"
    }
}
set Shading(headlight) 1

# One shade over a face of a flat view: the square of half-size `half`
# around the model point's pixel, less the 3D cursor's cross at the origin.
proc check_one_shade {image key point half what} {
    lassign [flat_pixel $key $point] cx cy
    lassign [flat_pixel $key {0 0 0}] ox oy
    set counts [dict create]
    for {set dy -$half} {$dy <= $half} {incr dy 3} {
        for {set dx -$half} {$dx <= $half} {incr dx 3} {
            set x [expr {$cx + $dx}]
            set y [expr {$cy + $dy}]
            if {abs($x - $ox) <= 22 && abs($y - $oy) <= 22} {
                continue
            }
            dict incr counts [view_pixel $image $key $x $y]
        }
    }
    check_equal [dict size $counts] 1 "shades of $what in view $key: $counts"
    set colour [lindex [dict keys $counts] 0]
    check_lit $colour "$what in view $key"
    return $colour
}

# The box's face in each flat view in one shade, white in the headlight;
# its faces in the 3D view in at most three shades: the front face white in
# the headlight, the others darker.
proc check_box_faces {what} {
    set shot [screenshot]
    foreach key {xy zy xz} {
        set face [check_one_shade $shot $key {0 0 0} 45 "the box's face$what"]
        if {$::Shading(headlight)} {
            check_equal $face #ffffff "the box's face turned to the headlight in view $key"
        }
    }
    set colours [model_colours $shot xyz]
    check {[dict size $colours] >= 1 && [dict size $colours] <= 3} \
        "the 3D view shows the box's faces$what in at most three shades: $colours"
    if {$::Shading(headlight)} {
        check {[dict exists $colours #ffffff]} "the front face white in the 3D view's headlight: $colours"
    } else {
        dict for {colour count} $colours {
            check_lit $colour "a face of the box in the 3D view$what"
        }
    }
    image delete $shot
}

# ---- a white box: one face in each flat view, up to three in the 3D view ----
.mbar.create.menu invoke Box
.mbar.select.menu invoke "Clear selection"
mark_frames
view_redraw all
wait_for_frames {xy zy xz xyz} "the box"
check_box_faces ""

# ---- the headlights off: the global ambient light alone, in every view ----
view_key xyz l
view_key xy l
set Shading(headlight) 0
mark_frames
view_redraw all
wait_for_frames {xy zy xz xyz} "the box without headlights"
check_equal $prefs_headlight 0 "L in the 3D view turns its headlight off"
check_equal $prefs_orth_headlight 0 "L in a flat view turns their headlight off"
check_box_faces " without the headlight"
view_key xyz l
view_key xy l
set Shading(headlight) 1

# ---- a flat quad, a table top turned to the front, above the ground ----
.mbar.select.menu invoke "Select all"
.mbar.edit.menu invoke Delete
.mbar.create.menu invoke "In the front plane (XY)"
.mbar.create.menu invoke Rectangle
zorv size_to 1.2 0.8 0
zorv move_to 0 0.6 0
.mbar.select.menu invoke "Clear selection"
mark_frames
view_redraw all
wait_for_frames {xy xyz} "the quad"
set shot [screenshot]
check_equal [check_one_shade $shot xy {0 0.6 0} 35 "the quad"] #ffffff "the quad turned to the headlight"
set colours [model_colours $shot xyz]
check_equal [dict size $colours] 1 "the quad shows one shade in the 3D view: $colours"
dict for {colour count} $colours {
    check_lit $colour "the quad in the 3D view"
}
image delete $shot
test_done
