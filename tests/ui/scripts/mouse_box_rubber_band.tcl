# The mouse in the flat views: a box dragged out with the Box tool of the
# palette shows in all four views and goes again with one Undo; a rubber
# band in the front view picks two objects, and dragging them moves both.

settle
set empty [drawn_screenshot]

# ---- a box from the palette's Box tool ----
.main.tools.box invoke
check_equal $UI(drawmode) box "the palette chooses the Box tool"
lassign [flat_pixel xy {0 0 0}] x0 y0
lassign [flat_pixel xy {0.8 0.6 0}] x1 y1
mouse_drag xy 1 [list [list $x0 $y0] [list [expr {$x0 + 20}] [expr {$y0 - 10}]] [list $x1 $y1]]
check_equal [llength [zorv object_get_children [zorv get_world]]] 1 "one object after the drag"
check_equal $UI(undo) "add box" "the drag is one undo step"
check_equal $UI(drawmode) move "the tool goes back to Move"
# Depth from the mean of the drag's width and height.
check_equal [zorv get_selection_size] "0.8 0.6 0.7" "the box's size"

proc box_everywhere {shot} {
    foreach {key point} {xy {0.4 0.3 0} zy {0 0.3 0.35} xz {0.4 0 0.35}} {
        lassign [flat_pixel $key $point] x y
        if {![model_at $shot $key $x $y]} {
            return 0
        }
    }
    return [expr {[view_changes $::empty $shot xyz] > 20}]
}
wait_for {[box_everywhere [screenshot]]} "the box in the front, side, plan and 3D views"

.mbar.edit.menu invoke 0
check_equal [zorv object_get_children [zorv get_world]] "" "Undo takes the box away"
lassign [flat_pixel xy {0.4 0.3 0}] bx by
wait_for {![model_at [screenshot] xy $bx $by]} "the front view without the box"

# ---- a rubber band picks two objects; a drag moves both ----
zorv create_box
zorv scale 0.4 0.4 0.4
zorv move -0.6 0 0
zorv create_sphere
zorv scale 0.4 0.4 0.4
zorv move 0.6 0 0
zorv clear_selection
check_equal [zorv selection_get_num_objects] 0 "nothing selected before the rubber band"
set ids [zorv object_get_children [zorv get_world]]
lassign [flat_pixel xy {-1 0.5 0}] ax ay
lassign [flat_pixel xy {1 -0.5 0}] bx by
mouse_drag xy 1 [list [list $ax $ay] [list [expr {$ax + 40}] [expr {$ay + 20}]] [list $bx $by]]
check_equal [zorv selection_get_num_objects] 2 "the rubber band selects both objects"
check_equal $UI(drawmode) move "the rubber band leaves the Move tool"

foreach id $ids {
    set before($id) [zorv object_get_centre $id]
}
lassign [flat_pixel xy {0.6 0 0}] px py
mouse_drag xy 1 [list [list $px $py] [list [expr {$px + 10}] [expr {$py - 10}]] [list [expr {$px + 30}] [expr {$py - 20}]]]
check_equal $UI(undo) "move selection" "dragging the selection is one undo step"
foreach id $ids {
    lassign $before($id) x y z
    lassign [zorv object_get_centre $id] nx ny nz
    check {abs($nx - $x - 0.3) < 1e-4 && abs($ny - $y - 0.2) < 1e-4 && abs($nz - $z) < 1e-4} \
        "object $id moved by (0.3, 0.2, 0): from $before($id) to $nx $ny $nz"
}
lassign [flat_pixel xy {0.9 0.2 0}] sx sy
wait_for {[model_at [screenshot] xy $sx $sy]} "the sphere drawn where it was moved to"
test_done
