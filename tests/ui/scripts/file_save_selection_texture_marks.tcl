# File > Save selection as... with nothing selected asks for no name and
# writes nothing; a texture put on the selection from the texture chooser is
# a change the model must be saved for, while a cancelled chooser is not.
settle
set folder $env(ZORV_TEST_FOLDER)
record_sent

# ---- saving an empty selection ----

set part [file join $folder part.zv]
set f [open $part w]
puts -nonewline $f "the selection saved before\n"
close $f
.mbar.create.menu invoke Box
.mbar.select.menu invoke "Clear selection"
set fsBox(asked) {}
set fsBox(answers) [list $part]
.mbar.file.menu invoke "Save selection as..."
settle
check_equal $fsBox(asked) {} "no file name is asked for"
check_equal [sent_named save_selection_zv] {} "nothing is sent to save"
check_equal $UI(message) "save selection: nothing is selected" "the status line says why"
set f [open $part]
check_equal [read $f] "the selection saved before\n" "the file is untouched"
close $f
set fsBox(answers) {}

# The selection saves once there is one.
.mbar.select.menu invoke "Select all"
set fsBox(answers) [list $part]
.mbar.file.menu invoke "Save selection as..."
settle
set f [open $part]
check {[string match "ZORV*box*" [read $f]]} "the selected box is saved"
close $f

# ---- the texture chooser ----

set gif [file join $folder red.gif]
set image [image create photo -width 8 -height 8]
$image put red -to 0 0 8 8
$image write $gif -format gif
image delete $image

set fsBox(answers) [list [file join $folder saved.zv]]
.mbar.file.menu invoke "Save as..."
check_equal $unsaved_changes 0 "the model is saved"
set tex .mbar.object.menu.texture

# A cancelled chooser changes nothing.
set fsBox(answers) [list ""]
$tex invoke "Load texture..."
settle
check_equal [lindex $fsBox(asked) end] "Load a texture" "the chooser was asked"
check_equal $unsaved_changes 0 "a cancelled chooser leaves nothing unsaved"

set fsBox(answers) [list $gif]
$tex invoke "Load texture..."
settle
check_equal [lindex [zorv get_texture_repoff] 0] 1.000000 "the box is the current object"
check_equal $unsaved_changes 1 "a texture from the chooser is an unsaved change"
check_equal [wm title .] "ZORV - saved.zv *" "the title marks it"

# The other texture entries that change the model mark it too.
foreach {label action} {
    "No texture" {$tex invoke "No texture"}
    "a texture of the menu" {$tex invoke [$tex index end]}
} {
    .mbar.file.menu invoke Save
    check_equal $unsaved_changes 0 "saved before $label"
    eval $action
    settle
    check_equal $unsaved_changes 1 "$label is an unsaved change"
}
test_done
