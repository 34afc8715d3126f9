# The move tool and the size on the status line: a press inside the
# selection's box starts a move, whatever lies under the pointer, so a
# click there on another object changes nothing (no selection, no move, no
# undo step) and only redraws; the selection's width, height and depth on
# the status line follow a change made in the Size to dialog, with the
# pointer elsewhere.
settle
.status.selectmode.object invoke
# A box of 1.6 units about the origin, and a small one standing in front of
# it, inside its outline in the front view.
set big [zorv new_cube]
zorv object_select $big
zorv size_to 1.6 1.6 1.6
zorv clear_selection
set small [zorv new_cube]
zorv object_select $small
zorv size_to 0.2 0.2 0.2
zorv move_to 0.4 0.4 2
zorv clear_selection
zorv object_select $big
mark_frames
zorv redraw_all
wait_for_frames {xy zy xz xyz} "the two boxes"
set undo_before $UI(undo)
set centre [zorv get_selection_centre]
set small_centre [zorv object_get_centre $small]

foreach {what point} {"on the small box inside the big one's outline" {0.4 0.4 0}
                      "on the selected box" {-0.5 -0.5 0}} {
    mark_frames
    mouse_drag xy 1 [list [flat_pixel xy $point]]
    wait_for_frames xy "the front view redrawn after a click $what"
    settle
    check_equal [zorv get_selected_objects] "$big " "a click $what keeps the big box selected"
    check_equal [zorv get_selection_centre] $centre "a click $what moves nothing"
    check_equal [zorv object_get_centre $small] $small_centre "a click $what leaves the small box where it was"
    check_equal $UI(undo) $undo_before "a click $what records nothing"
}

# ---- the size on the status line ----
set w $ToglWinName(xy)
event generate $w <Enter> -x 5 -y 5
event generate $w <Motion> -x 5 -y 5
settle
check_equal $size "W 1.60 H 1.60 D 1.60" "the pointer over a view shows the selection's size"
event generate $w <Leave>
transform_open size_to
lassign {3 2 1} Transform(value,size_to,x) Transform(value,size_to,y) Transform(value,size_to,z)
.transform.buttons.apply invoke
settle
check_equal [zorv get_selection_size] "3 2 1" "Size to resized the box"
check_equal $size "W 3.00 H 2.00 D 1.00" "the status line follows the dialog's change"
test_done
