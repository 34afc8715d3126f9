# The program opens the model named on its command line, saves it under
# another name through File > Save as (the save dialog answered from the
# queue of fsBox(answers)) and opens the copy again through File > Open.
settle

proc object_names {} {
    set names {}
    foreach id [zorv object_get_children [zorv get_world]] {
        lappend names [zorv object_get_name $id]
    }
    return $names
}

set folder $env(ZORV_TEST_FOLDER)
check_equal [object_names] {left right} "the command-line model's objects"
check_equal $UI(savefile) [file join $folder start.zv] "the model's file"
check_equal [wm title .] "ZORV - start.zv" "title after start-up"
check_equal $unsaved_changes 0 "a freshly opened model has nothing unsaved"

# Save as: a name without a suffix gets .zv.
set fsBox(answers) [list [file join $folder copy]]
.mbar.file.menu invoke "Save as..."
settle
check_equal $fsBox(asked) {{Save the model as}} "the save dialog was asked"
check [file exists [file join $folder copy.zv]] "copy.zv was written"
check_equal $UI(savefile) [file join $folder copy.zv] "the model's file after Save as"
check_equal [wm title .] "ZORV - copy.zv" "title after Save as"
check_equal $prefs_recentfiles0 [file normalize [file join $folder copy.zv]] "newest recent file"
check_equal [.mbar.file.menu.recent entrycget 0 -label] "1 [file normalize [file join $folder copy.zv]]" \
    "the Recent files menu"

# A change marks the model unsaved; Save writes it to its file without asking.
zorv create_box
check_equal $unsaved_changes 1 "adding a box is an unsaved change"
check_equal [wm title .] "ZORV - copy.zv *" "title with unsaved changes"
.mbar.file.menu invoke Save
check_equal $unsaved_changes 0 "Save keeps the changes"
check_equal [llength $fsBox(asked)] 1 "Save to a named model asks for no name"

# Save selection as writes the selected box alone; the model keeps its file.
zorv set_select_mode 0
zorv select_by_name box
set fsBox(answers) [list [file join $folder part]]
.mbar.file.menu invoke "Save selection as..."
settle
check_equal [lindex $fsBox(asked) end] {Save the selection as} "the selection's save dialog was asked"
set f [open [file join $folder part.zv]]
set part [read $f]
close $f
check {[string match "ZORV*box*" $part] && ![string match "*left*" $part]} "part.zv holds the box alone"
check_equal $UI(savefile) [file join $folder copy.zv] "the model's file stays"
check_equal $unsaved_changes 0 "saving the selection changes nothing unsaved"

# Open the first file again through the File menu, then the copy from the
# recent files: each replaces the model.
set fsBox(answers) [list [file join $folder start.zv]]
.mbar.file.menu invoke Open...
settle
check_equal [object_names] {left right} "start.zv opened again"
check_equal $UI(savefile) [file join $folder start.zv] "the model's file after Open"
.mbar.file.menu.recent invoke 1
settle
check_equal [object_names] {left right box} "copy.zv holds the two objects and the box"
check_equal $UI(savefile) [file normalize [file join $folder copy.zv]] "the model's file after the recent file"
check_equal $unsaved_changes 0 "an opened model has nothing unsaved"
check_equal $undo_count 1 "opening is one undo step on an empty history"

# A file that is not a model is refused before anything is cleared.
set bad [file join $folder bad.zv]
set f [open $bad w]
puts $f "not a model"
close $f
set box [answering ok {set loaded [file_load $bad]} "opening a file that is not a model"]
check_equal $loaded 0 "a bad file does not load"
check_equal $box "The file '$bad' is not a valid ZORV file." "the message box says why"
check_equal [object_names] {left right box} "the model is kept"

test_done
