# The 3D view: control and a drag selects by rubber band; a drag spins the
# model and the picture changes; in walk mode
# the arrow keys step and turn the viewer; a remembered view can be gone to
# and flown to from the 3D menu, the flight over when the menu entry
# returns.

settle
zorv create_box
zorv move 0 0.5 0
set start [drawn_screenshot]
set where [zorv person_get_loc_dir]

set w $ToglWinName(xyz)
set cx [expr {[winfo width $w] / 2}]
set cy [expr {[winfo height $w] / 2}]
mouse_drag xyz 1 [list [list $cx $cy] [list [expr {$cx + 20}] $cy] [list [expr {$cx + 60}] [expr {$cy + 10}]]]
event generate $w <Leave>
wait_for {[view_changes $start [screenshot] xyz] > 50} "the spun model in the 3D view"
check_equal [zorv person_get_loc_dir] $where "spinning moves the model, not the eye"

zorv clear_selection
mouse_drag xyz 1 [list {4 4} [list [expr {$cx + 10}] [expr {$cy + 10}]] [list [expr {2 * $cx - 4}] [expr {2 * $cy - 4}]]] 4
check_equal [zorv selection_get_num_objects] 1 "control and a drag over the 3D view select the box"
check_equal [zorv person_get_loc_dir] $where "and turn nothing"

.mbar.view3d.menu invoke "Walk through the model"
check_equal $person_walk_vehicle 1 "the 3D menu switches to walking"
set before [drawn_screenshot]
view_key xyz Up
check_equal [zorv person_get_loc_dir] "0.000000 0.000000 4.800000  0.000000 0.000000 -1.000000" \
    "Up steps the viewer forward"
view_key xyz Up 1
check_equal [lindex [zorv person_get_loc_dir] 2] 3.800000 "shift and Up step five times as far"
wait_for {[view_changes $before [screenshot] xyz] > 50} "the 3D view after walking"
view_key xyz Left
lassign [zorv person_get_loc_dir] x y z dx dy dz
check {$dx < -0.08 && abs($dy) < 1e-6} "Left turns the viewer to the left: $dx $dy $dz"

# Remember this view, walk away, then go back to it and fly to it.
view3d_add_bookmark here
set here [zorv person_get_loc_dir]
view_key xyz Down
check {[zorv person_get_loc_dir] ne $here} "stepped away"
.mbar.view3d.menu.goto invoke here
check_equal [zorv person_get_loc_dir] $here "Go to view comes back"
view_key xyz Down 1
settle
proc near {a b} {
    foreach x $a y $b {
        if {abs($x - $y) > 1e-4} {
            return 0
        }
    }
    return 1
}
# The flight runs to its end inside the menu entry, a frame drawn at once
# for each of its steps and two more; then the view shows where it ended.
set View3d(fly_steps) 5
set frames_before $zorv_frames_drawn(xyz)
mark_frames
.mbar.view3d.menu.fly invoke here
check_equal [expr {$zorv_frames_drawn(xyz) - $frames_before}] 7 "a flight of 5 steps draws 7 frames at once"
check {[near [zorv person_get_loc_dir] $here]} "the flight is back at the remembered view when it returns"
wait_for_frames xyz "the view drawn where the flight ended"

# A place typed in: six numbers, or nothing happens.
.mbar.view3d.menu invoke "Go to a place..."
wait_shown .askplace "the place dialog"
set Ask(value,.askplace) "1 2 3  0 0 -1"
.askplace.buttons.ok invoke
check_equal [zorv person_get_loc_dir] "1.000000 2.000000 3.000000  0.000000 0.000000 -1.000000" "Go to a place"
.mbar.view3d.menu invoke "Go to a place..."
wait_shown .askplace "the place dialog again"
set Ask(value,.askplace) "1 2 3 \[exec touch gone\]"
.askplace.buttons.ok invoke
check_equal [lindex [zorv person_get_loc_dir] 0] 1.000000 "text that is not six numbers changes nothing"
check {![file exists gone]} "and runs nothing"
.mbar.view3d.menu.goto invoke Start
check_equal $person_walk_vehicle 0 "the start view is the spinning view the program started with"
check_equal [zorv person_get_loc_dir] $where "the start view is always there to go back to"

.mbar.view3d.menu invoke "Spin the model"
check_equal $person_walk_vehicle 0 "back to spinning"
check_equal [zorv person_get_loc_dir] $where "spin mode comes back as it was left"
test_done
