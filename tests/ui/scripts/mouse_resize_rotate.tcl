# The selection's handles and the Rotate tool in the front view: dragging
# the right handle stretches the box, a sideways drag with the Rotate tool
# turns it in whole steps, and the views' keys choose the tools.

settle
zorv create_box
check_equal [zorv get_selection_size] "1 1 1" "a unit box"

# The right side's handle sits just outside the box's right edge, in the
# margin of 16 pixels around it.
lassign [flat_pixel xy {0.5 0 0}] ex ey
set hx [expr {$ex + 16 - $prefs_handle_size / 2}]
mouse_drag xy 1 [list [list $hx $ey] [list [expr {$hx + 25}] $ey] [list [expr {$hx + 50}] $ey]]
check_equal $UI(undo) "size selection" "the handle drag is one undo step"
check_equal [zorv get_selection_size] "1.5 1 1" "half a unit wider"
check_equal [zorv get_selection_centre] "0.25 0 0" "the left side stays"

.main.tools.rotate invoke
check_equal $UI(drawmode) rotate "the palette chooses the Rotate tool"
set prefs_mouse_rotate_degs 5
lassign [flat_pixel xy {0.25 0 0}] cx cy
mouse_drag xy 1 [list [list $cx $cy] [list [expr {$cx + 20}] $cy] [list [expr {$cx + 47}] $cy]]
check_equal $UI(undo) "rotate selected" "the rotate drag is one undo step"
# 47 pixels make 45 degrees: the 1.5 by 1 box now spans 2.5 / sqrt(2) each way.
lassign [zorv get_selection_size] w h d
check {abs($w - 1.76777) < 1e-3 && abs($h - 1.76777) < 1e-3 && abs($d - 1) < 1e-4} "turned 45 degrees: $w $h $d"
check_equal $UI(drawmode) rotate "the Rotate tool stays"

# The keys of a view choose tools too; shift takes letters away from them.
view_key xy m
check_equal $UI(drawmode) move "m over a view chooses Move"
view_key xy r 1
check_equal $UI(drawmode) move "shift and r does nothing"
view_key zy e
check_equal $UI(drawmode) extrude "e over the side view chooses Extrude"
view_key xz m
test_done
