# The Extrude dialog's buttons: OK extrudes the selected surfaces and
# closes, as the transform dialog's OK applies its change; Apply extrudes
# and stays open; Keep only keeps the settings for the Extrude tool without
# extruding, as the dialog's note says; Return is OK.
settle
proc surfaces {id} {
    return [llength [zorv object_get_surfaces $id]]
}
.mbar.create.menu invoke Rectangle
set rect [lindex [zorv get_selected_objects] 0]
.mbar.select.menu invoke "Surface mode"
.mbar.select.menu invoke "Select all"
check_equal [zorv selection_get_num_surfaces] 1 "the rectangle's square is selected"

.mbar.surface.menu invoke "Extrude..."
wait_shown .surfeditextrude "the extrude dialog"
check {[string match "*OK extrude*Keep only*" [.surfeditextrude.note cget -text]]} \
    "the dialog says what its buttons do: [.surfeditextrude.note cget -text]"
check {[winfo reqwidth .surfeditextrude] <= 800 && [winfo reqheight .surfeditextrude] <= 600} \
    "the dialog fits an 800x600 screen"

# Per button: the wall segments typed, the surfaces the rectangle then
# has (each extrusion of the selected cap adds four walls and a cap),
# whether the dialog is still open, and the undo label.
set cases {
    ok 1 6 0 extrude
    apply 2 15 1 extrude
    keep 3 15 0 extrude
}
foreach {button segments count open label} $cases {
    if {![winfo ismapped .surfeditextrude]} {
        .mbar.surface.menu invoke "Extrude..."
        wait_shown .surfeditextrude "the extrude dialog for $button"
    }
    set SurfEdit(value,extrude_num) $segments
    .surfeditextrude.buttons.$button invoke
    settle
    check_equal $prefs_extrude_num $segments "$button keeps the wall segments"
    check_equal [surfaces $rect] $count "the surfaces after $button"
    check_equal [winfo ismapped .surfeditextrude] $open "the dialog open after $button"
    check_equal $UI(undo) $label "the undo label after $button"
}
check_equal $undo_count 5 "two extrusions after the three steps that made and selected the square"

.mbar.surface.menu invoke "Extrude..."
wait_shown .surfeditextrude "the extrude dialog for Return"
set SurfEdit(value,extrude_num) 1
focus -force .surfeditextrude.vextrude_num
event generate .surfeditextrude.vextrude_num <Return>
settle
check_equal [surfaces $rect] 20 "Return extrudes as OK does"
check {![winfo ismapped .surfeditextrude]} "and closes the dialog"
test_done
