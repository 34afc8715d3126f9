# The move tool and the size on the status line: a click inside the
# selection's box on another object selects that object (it does not move
# the selection by nothing); a click on the selection itself changes
# nothing; the selection's width, height and depth on the status line
# follow a change made in the Size to dialog, with the pointer elsewhere.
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

mouse_drag xy 1 [list [flat_pixel xy {0.4 0.4 0}]]
settle
check_equal [zorv get_selected_objects] "$small " "a click on the small box inside the big one's outline selects it"
check_equal $UI(undo) "change selection" "the click is a change of selection, not a move"
zorv clear_selection
zorv object_select $big
mouse_drag xy 1 [list [flat_pixel xy {-0.5 -0.5 0}]]
settle
check_equal [zorv get_selected_objects] "$big " "a click on the selected box keeps it selected"
check_equal [zorv get_selection_centre] $centre "and moves nothing"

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
