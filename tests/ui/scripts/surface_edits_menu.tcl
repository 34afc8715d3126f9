# The Surface menu's extrusion: a closed box is refused with a dialog and
# nothing recorded; the square of a rectangle, selected in surface mode, is
# extruded through the Extrude dialog and undone through the Edit menu.
settle
set prompts {}
proc surfaces {id} {
    return [llength [zorv object_get_surfaces $id]]
}
proc vertices {id} {
    return [llength [zorv object_get_vertices $id]]
}
set create .mbar.create.menu
set surface .mbar.surface.menu

$create invoke Box
set box [lindex [zorv get_selected_objects] 0]
$create invoke Rectangle
set rect [lindex [zorv get_selected_objects] 0]
check {$box ne "" && $rect ne "" && $box ne $rect} "a box and a rectangle: $box $rect"

.mbar.select.menu invoke "Surface mode"
zorv object_deselect $rect
zorv object_select $box
check_equal [zorv selection_get_num_surfaces] 6 "the box's six faces selected"

# The dialog: the vector and the wall settings.
$surface invoke "Extrude..."
wait_shown .surfeditextrude "Extrude... to open its dialog"
set SurfEdit(value,x) 0
set SurfEdit(value,y) 0
set SurfEdit(value,z) 2
set count $undo_count
set said [answering ok {.surfeditextrude.buttons.ok invoke} "Extrude of a closed box"]
check_equal $said "Extrude failed: There are no external surface edges." "a closed box is refused"
check_equal $undo_count $count "the refusal records nothing"
check_equal [surfaces $box] 6 "the box is unchanged"

zorv object_deselect $box
zorv object_select $rect
check_equal [zorv selection_get_num_surfaces] 1 "the rectangle's square selected"
$surface invoke "Extrude..."
update
check_equal $SurfEdit(value,z) 2 "the dialog keeps the last vector"
set SurfEdit(value,x) oops
.surfeditextrude.buttons.ok invoke
check_equal $UI(message) "Extrude: Extrude by (x y z) needs three numbers" "a bad vector is named"
check_equal $undo_count $count "and nothing is run"
set SurfEdit(value,x) 0
.surfeditextrude.buttons.ok invoke
check {![winfo ismapped .surfeditextrude]} "the dialog closes"
check_equal [.mbar.edit.menu entrycget 0 -label] "Undo extrude" "Edit > Undo names the extrusion"
check_equal [surfaces $rect] 6 "the square, four walls and a cap"
check_equal [vertices $rect] 8 "four corners moved up"
check_equal [zorv selection_get_num_surfaces] 1 "the cap is selected"
check_equal $UI(message) "extrude done." "the status line"

.mbar.edit.menu invoke 0
check_equal [surfaces $rect] 1 "undo leaves the square"
check_equal [vertices $rect] 4 "and its four corners"
check_equal [zorv selection_get_num_surfaces] 1 "the square selected again"

# The settings dialogs write the linked settings.
$surface invoke "Hole and spike settings..."
update
set SurfEdit(value,hole_percent) 30
.surfedithole.buttons.ok invoke
check_equal $prefs_hole_percent 30 "OK sets the hole size"
$surface invoke "Make hole"
check_equal [surfaces $rect] 4 "the square becomes a ring of four"
check_equal [.mbar.edit.menu entrycget 0 -label] "Undo make hole" "Make hole is one step"
check_equal [catch {.mbar.vertex.menu index "Divide edge"}] 0 "the Vertex menu holds the vertex edits"
screenshot
test_done
