# A selected thin object (a table leg) keeps its shape in the flat views:
# its face shows between its edges, in the selection colour, and its vertex
# marks show in the selection colour in object mode as in every other. In
# wireframe, a dark material's lines stand apart from the dark background.
settle
wm geometry . 800x600+0+0
settle

# The colours along a row of a view, from x0 to x1.
proc row_colours {image key y x0 x1} {
    set row {}
    for {set x $x0} {$x <= $x1} {incr x} {
        lappend row [view_pixel $image $key $x $y]
    }
    return $row
}

# ---- a leg 0.08 wide and 1 high, selected in object mode ----
.status.selectmode.object invoke
.mbar.create.menu invoke Box
zorv size_to 0.08 1 0.08
zorv move_to 0.6 0 0
mark_frames
view_redraw all
wait_for_frames {xy} "the selected leg"
set shot [screenshot]
set selvert [hex_colour $prefs_col_selvert]
lassign [flat_pixel xy {0.6 0 0}] cx cy
lassign [flat_pixel xy {0.56 0 0}] left
lassign [flat_pixel xy {0.64 0 0}] right
foreach y [list [expr {$cy - 30}] [expr {$cy + 30}]] {
    set row [row_colours $shot xy $y [expr {$left - 2}] [expr {$right + 2}]]
    check {[lsearch -exact $row $selvert] >= 0} "the leg's edges in the selection colour at row $y: $row"
    set face [view_pixel $shot xy $cx $y]
    check {$face ne $selvert && [brightness $face] > [brightness [hex_colour $prefs_col_background]] + 8} \
        "the leg's face shows between its edges at row $y: $face"
}
# A mark at each corner, standing out of the leg, in the selection colour.
lassign [flat_pixel xy {0.56 0.5 0}] x0 y0
set outside [list [expr {$x0 - 2}] [expr {$y0 + 1}]]
check {[view_pixel $shot xy {*}$outside] eq $selvert} \
    "the selected leg's vertex mark at its corner: [view_pixel $shot xy {*}$outside]"
image delete $shot

# In vertex mode its vertices are marked.
.status.selectmode.vertex invoke
mark_frames
view_redraw all
wait_for_frames {xy} "the leg in vertex mode"
set shot [screenshot]
check {[view_pixel $shot xy {*}$outside] in [list [hex_colour $prefs_col_vert] $selvert]} \
    "a vertex mark at the leg's corner in vertex mode: [view_pixel $shot xy {*}$outside]"
image delete $shot
.status.selectmode.object invoke

# ---- wireframe: a box of the dark grey material (12) on the background ----
.mbar.select.menu invoke "Select all"
.mbar.edit.menu invoke Delete
.mbar.create.menu invoke Box
[palette_button 12] invoke
.mbar.select.menu invoke "Clear selection"
view_key xyz w
view_key xy w
check_equal $prefs_view3dmode 1 "W in the 3D view: wireframe"
check_equal $prefs_filled_orth 0 "W in a flat view: wireframe"
mark_frames
view_redraw all
wait_for_frames {xy xyz} "the dark wireframe box"
set shot [screenshot]
# The vertex marks over the lines are not lines.
set marks [list [hex_colour $prefs_col_vert] [hex_colour $prefs_col_selvert]]
foreach key {xy xyz} {
    set bg [hex_colour [expr {$key eq "xyz" ? $prefs_col_3dbackground : $prefs_col_background}]]
    set w $ToglWinName($key)
    set lines 0
    set faint 0
    for {set y 20} {$y < [winfo height $w] - 2} {incr y 2} {
        for {set x 2} {$x < [winfo width $w] - 2} {incr x 2} {
            set c [view_pixel $shot $key $x $y]
            if {$c eq $bg || $c in $marks} {
                continue
            }
            incr lines
            if {abs([brightness $c] - [brightness $bg]) < 40} {
                incr faint
            }
        }
    }
    check {$lines > 20} "the box's lines show in view $key ($lines pixels)"
    check_equal $faint 0 "line pixels too like the background in view $key"
}
image delete $shot
test_done
