# A model big enough that drawing it twice shows, opened, clicked, dragged
# and undone through the interface: after each step exactly the views that
# must show the change draw, one frame each (a drag's steps draw every view
# at once), and the model's geometry goes to GL once per change of the
# geometry, never for a change of the selection or of a view. The counts
# come from the program (every frame it draws, every time an object's
# geometry is sent to GL), so they hold on any machine.
settle

# Marks now: `drawn_since` gives the frames per view since the mark, and
# `uploads_since` the geometry sent to GL.
proc mark {} {
    set ::Mark(frames) [program_frames]
    set ::Mark(uploads) $::zorv_geometry_uploads
}

proc drawn_since {} {
    set since {}
    foreach now [program_frames] before $::Mark(frames) {
        lappend since [expr {$now - $before}]
    }
    return $since
}

proc uploads_since {} {
    return [expr {$::zorv_geometry_uploads - $::Mark(uploads)}]
}

# Lets what the last step asked for be drawn.
proc drawn_after {what} {
    settle
    wait_for {[lindex [drawn_since] 0] > 0 || [lindex [drawn_since] 3] > 0} "a frame after $what"
    settle
}

set folder $env(ZORV_TEST_FOLDER)
set w $ToglWinName(xy)

# ---- opening: the model goes to GL once for all four views ----
mark
set fsBox(answers) [list [file join $folder big.zv]]
.mbar.file.menu invoke Open...
drawn_after "opening the model"
check_equal [zorv selection_get_num_objects] 1 "the opened model is selected"
check_equal [drawn_since] {1 1 1 1} "frames per view after opening"
check_equal [uploads_since] 1 "the model's geometry went to GL once"

.status.selectmode.object invoke
settle
set cx [expr {[winfo width $w] / 2}]
set cy [expr {[winfo height $w] / 2}]

# ---- clicks that change the selection redraw each view once and send
# nothing to GL ----
foreach {what point count} [list "a click beside the model" {3 3} 0 \
                                "a click on the model" [list $cx $cy] 1 \
                                "a click beside it again" {3 3} 0] {
    mark
    mouse_drag xy 1 [list $point]
    drawn_after $what
    check_equal [zorv selection_get_num_objects] $count "objects selected after $what"
    check_equal [drawn_since] {1 1 1 1} "frames per view after $what"
    check_equal [uploads_since] 0 "geometry sent to GL after $what"
}

# Undo and redo of a selection redraw each view once, sending nothing.
foreach {what entry count} {"undo of the deselection" 0 1 "redo of the deselection" 1 0} {
    mark
    .mbar.edit.menu invoke $entry
    drawn_after $what
    check_equal [zorv selection_get_num_objects] $count "objects selected after $what"
    check_equal [drawn_since] {1 1 1 1} "frames per view after $what"
    check_equal [uploads_since] 0 "geometry sent to GL after $what"
}

# A click beside everything with nothing selected changes nothing on screen.
mark
mouse_drag xy 1 {{3 3}}
settle
check_equal [drawn_since] {0 0 0 0} "frames after a click that changes nothing"

# ---- a drag: each of its steps draws the four views at once from what GL
# holds; the release moves the model, which goes to GL once ----
mouse_drag xy 1 [list [list $cx $cy]]
settle
check_equal [zorv selection_get_num_objects] 1 "the model selected again"
set centre [zorv get_selection_centre]
mark
mouse_drag xy 1 [list [list $cx $cy] [list [expr {$cx + 5}] $cy] [list [expr {$cx + 10}] $cy] \
                      [list [expr {$cx + 15}] $cy] [list [expr {$cx + 20}] $cy]]
settle
check {[zorv get_selection_centre] ne $centre} "the drag moved the model"
check_equal $UI(undo) "move selection" "the drag is one undo step"
check_equal [drawn_since] {5 5 5 5} "frames per view for a drag of four steps and its release"
check_equal [uploads_since] 1 "the moved model went to GL once"

# ---- undo of the move: the model goes back, and to GL once ----
mark
.mbar.edit.menu invoke 0
drawn_after "undo of the move"
check_equal [zorv get_selection_centre] $centre "undo puts the model back"
check_equal [drawn_since] {1 1 1 1} "frames per view after undo of the move"
check_equal [uploads_since] 1 "the model went back to GL once"

# ---- a view's own change: zooming one view draws that view alone ----
mark
event generate $w <Button-4> -x $cx -y $cy
settle
check_equal [drawn_since] {1 0 0 0} "frames after the wheel over the front view"
check_equal [uploads_since] 0 "geometry sent to GL for a zoom"

test_done
