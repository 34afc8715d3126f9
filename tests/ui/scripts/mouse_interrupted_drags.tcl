# Drags of the front view that something interrupts, with the events X
# delivers: Escape, a tool's key, an undo by key and a delete while the
# button is held. The drag then commits nothing, the selection box stays on
# the model, and the history keeps what it had.

proc press {x y} {
    set w $::ToglWinName(xy)
    event generate $w <Enter> -x $x -y $y
    event generate $w <ButtonPress-1> -x $x -y $y
    update idletasks
}
proc motion {x y} {
    event generate $::ToglWinName(xy) <Motion> -x $x -y $y -state 256
    update idletasks
}
proc release {x y} {
    event generate $::ToglWinName(xy) <ButtonRelease-1> -x $x -y $y -state 256
    settle
}
proc key {keysym {modifiers 0}} {
    event generate $::ToglWinName(xy) <KeyPress> -keysym $keysym -state $modifiers
    update idletasks
}
# Press on the box, move it half a unit right, let something happen, and let go.
proc interrupted_move {what script} {
    lassign [flat_pixel xy {0 0 0}] x y
    focus -force $::ToglWinName(xy)
    press $x $y
    motion [expr {$x + 20}] $y
    motion [expr {$x + 50}] $y
    uplevel #0 $script
    motion [expr {$x + 70}] $y
    release [expr {$x + 70}] $y
}

settle
zorv create_box
settle
check_equal $UI(undo) "add box" "a box to drag"

interrupted_move Escape {key Escape}
check_equal $UI(undo) "add box" "Escape: the move is not recorded"
check_equal [zorv get_selection_centre] "0 0 0" "Escape: the box stays"
check_equal [zorv selection_get_num_objects] 1 "Escape ends the drag, not the selection"

interrupted_move rotate {key r}
check_equal $UI(drawmode) rotate "r mid-drag chooses the Rotate tool, which stays"
check_equal $UI(undo) "add box" "r: the move is not recorded"
check_equal [zorv get_selection_centre] "0 0 0" "r: the selection box stays on the box"
.main.tools.move invoke

zorv clear_selection
zorv select_all
check_equal $UI(undo) "select all" "a selection to undo"
interrupted_move undo {key z 4}
check_equal $UI(redo) "select all" "control-z mid-drag undoes, and the release keeps the redo"
check_equal $UI(undo) "clear selection" "nothing recorded after the undo"
zorv redo

interrupted_move delete {key Delete}
check_equal $UI(undo) "delete" "Delete mid-drag deletes, and the release records nothing"
zorv undo
settle
check_equal [zorv get_selection_centre] "0 0 0" "the deleted box comes back with its own selection box"

# Nothing is left on screen of the dropped drags: the front view shows the
# box where it is.
set shot [drawn_screenshot]
lassign [flat_pixel xy {0 0 0}] x y
check {[model_at $shot xy $x $y]} "the box in the front view"
check {![model_at $shot xy [expr {$x + 70}] $y]} "nothing where the drags were let go"
image delete $shot
test_done
