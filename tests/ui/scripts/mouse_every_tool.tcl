# Each mouse tool of the flat views once, on screen: the shape tools drag
# out their shape as one undo step, the polygon and line tools make their
# object from clicks, the light tool places a light, the extrude tool pulls
# a surface out, the middle button pans and the right one zooms whatever the
# tool, alt places the 3D cursor, and control with shift paints the
# selection.

settle
proc kids {} { return [zorv object_get_children [zorv get_world]] }
proc click {key x y {button 1} {modifiers 0}} { mouse_drag $key $button [list [list $x $y]] $modifiers }

# ---- the shapes, each dragged from the origin ----
lassign [flat_pixel xy {0 0 0}] x0 y0
lassign [flat_pixel xy {0.8 0.6 0}] x1 y1
foreach {tool step} {
    circle "add ellipse" disk "add disk" rect "add rect" grid "add grid" mesh "add mesh"
    cylinder "add cylinder" sphere "add sphere"
} {
    .main.tools.$tool invoke
    check_equal $UI(drawmode) $tool "the palette chooses the $tool tool"
    set before [llength [kids]]
    mouse_drag xy 1 [list [list $x0 $y0] [list [expr {$x0 + 20}] [expr {$y0 - 10}]] [list $x1 $y1]]
    check_equal [llength [kids]] [expr {$before + 1}] "$tool: one new object"
    check_equal $UI(undo) $step "$tool: one undo step"
    check_equal $UI(drawmode) move "$tool: back to the Move tool"
}
zorv clear_all

# ---- the polygon shows while it is drawn; the middle button ends it ----
.main.tools.polygon invoke
foreach point {{-1 -0.5 0} {1 -0.5 0} {1 0.5 0}} {
    click xy {*}[flat_pixel xy $point]
}
check_equal [kids] "" "the polygon is not in the model while it is drawn"
lassign [flat_pixel xy {0 -0.5 0}] ex ey
wait_for {[model_at [screenshot] xy $ex $ey]} "the first edge of the polygon on screen"
click xy $ex [expr {$ey - 40}] 2
set poly [kids]
check_equal [llength $poly] 1 "the middle button makes the polygon"
check_equal [zorv object_get_name $poly] poly "named poly"
check_equal [llength [zorv object_get_vertices $poly]] 3 "with its three corners"
check_equal $UI(undo) "add object" "the polygon is one undo step"

# ---- a line of two points; the right button ends it ----
.main.tools.line invoke
click xy {*}[flat_pixel xy {-1 1 0}]
click xy {*}[flat_pixel xy {1 1 0}]
click xy {*}[flat_pixel xy {1 1 0}] 3
check_equal [llength [kids]] 2 "the right button makes the line"
check_equal [zorv object_get_name [lindex [kids] end]] line "named line"
zorv clear_all

# ---- a light where the click is ----
.main.tools.light invoke
set lights [llength [zorv get_lights]]
click xy {*}[flat_pixel xy {0.5 0.5 0}]
check_equal [llength [zorv get_lights]] [expr {$lights + 1}] "the light tool adds a light"
check_equal $UI(undo) "add light" "the light is one undo step"
zorv clear_all

# ---- the extrude tool pulls a surface out ----
zorv create_rect 0
zorv set_select_mode 2
zorv select_all
set rect [kids]
check_equal [llength [zorv object_get_surfaces $rect]] 1 "a rectangle of one surface"
.main.tools.extrude invoke
lassign [flat_pixel xz {0 0 0}] px py
mouse_drag xz 1 [list [list $px $py] [list $px [expr {$py + 20}]] [list $px [expr {$py + 40}]]]
check_equal $UI(undo) "extrude" "the extrude drag is one undo step"
check_equal [llength [zorv object_get_surfaces $rect]] 6 "the surface, its copy and four walls"
check_equal $UI(drawmode) move "the extrude tool gives the Move tool back"
zorv set_select_mode 0
zorv clear_selection

# ---- pan and zoom keep the tool ----
.main.tools.box invoke
set still [drawn_screenshot]
lassign [flat_pixel xy {0.5 0 0}] sx sy
mouse_drag xy 2 [list [list $sx $sy] [list [expr {$sx + 20}] $sy] [list [expr {$sx + 60}] [expr {$sy + 30}]]]
set panned [drawn_screenshot]
check {[view_changes $still $panned xy] > 20} "the middle button pans the front view"
mouse_drag xy 3 [list [list $sx $sy] [list $sx [expr {$sy - 10}]] [list $sx [expr {$sy - 30}]]]
check {[view_changes $panned [drawn_screenshot] xy] > 20} "the right button zooms the front view"
check_equal $UI(drawmode) box "the Box tool stays through the pan and the zoom"
check_equal [llength [kids]] 1 "and makes nothing"
zorv reset_views

# ---- alt places the 3D cursor ----
.main.tools.move invoke
lassign [flat_pixel xy {0.5 0.25 0}] cx cy
mouse_drag xy 1 [list [list $x0 $y0] [list $cx $cy]] 8
lassign [zorv get_3d_cursor] ux uy
check {abs($ux - 0.5) < 0.01 && abs($uy - 0.25) < 0.01} "the alt drag leaves the 3D cursor at its release: $ux $uy"
check_equal $UI(drawmode) move "the Move tool stays"

# ---- control and shift paint the selection ----
# The unit box's lower corners in the front view, one under each step.
zorv clear_all
zorv create_box
zorv set_select_mode 3
zorv clear_selection
set path {}
foreach x {-0.7 -0.5 0.5 0.7} {
    lappend path [flat_pixel xy [list $x -0.5 0]]
}
mouse_drag xy 1 $path 5
check_equal [zorv selection_get_num_vertices] 4 "the paint selects the four corners it passes over"
check_equal $UI(undo) "change selection" "the paint is one undo step"
zorv set_select_mode 0
test_done
