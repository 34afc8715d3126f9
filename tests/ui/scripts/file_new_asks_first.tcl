# File > New (and Open and Quit) ask before dropping unsaved changes: Cancel keeps the model,
# No empties it; with nothing unsaved it does not ask. The question is Tk's
# own message box, answered by pressing its buttons.
settle

proc kids {} {
    return [llength [zorv object_get_children [zorv get_world]]]
}


set prompts {}
check_equal $unsaved_changes 0 "nothing unsaved at the start"
zorv create_box
settle
check_equal $unsaved_changes 1 "a new box is unsaved"

answering cancel {.mbar.file.menu invoke New} "File > New with unsaved changes"
check_equal [llength $prompts] 1 "New asked"
check [string match "*not been saved*Save them before you start a new model?" [lindex $prompts 0]] \
    "the question: [lindex $prompts 0]"
check_equal [kids] 1 "Cancel keeps the model"
check_equal $unsaved_changes 1 "and its changes stay unsaved"

answering no {.mbar.file.menu invoke New} "File > New again"
check_equal [llength $prompts] 2 "New asked again"
check_equal [kids] 0 "No empties the model"
check_equal $unsaved_changes 0 "an empty new model has nothing unsaved"
check_equal $undo_count 0 "New forgets the undo history"
check_equal [wm title .] "ZORV" "title of a new model"

# Selecting changes nothing a save writes: no question.
zorv create_box
zorv clear_all
set unsaved_changes 0
zorv select_all
.mbar.file.menu invoke New
check_equal [llength $prompts] 2 "New with nothing unsaved does not ask"

# Direct changes without an undo step count too.
zorv new_cube
check_equal $unsaved_changes 1 "new_cube is an unsaved change"

# Open and Quit ask too; Cancel keeps the model and the program.
answering cancel {.mbar.file.menu invoke Open...} "File > Open with unsaved changes"
check_equal [llength $prompts] 3 "Open asked"
check_equal $fsBox(asked) {} "cancelled before the open dialog"
answering cancel {.mbar.file.menu invoke Quit} "File > Quit with unsaved changes"
check_equal [llength $prompts] 4 "Quit asked"
check [string match "*Save them before you quit?" [lindex $prompts 3]] "the question on Quit"

# The model information window lists the objects.
.mbar.file.menu invoke "Model information..."
check [string match "*Object*v 8, s 6*Total objects: 2*" [.info.text get 1.0 end]] "model information"

# Yes saves first (a model without a file asks for a name), then goes on.
set kept [file join $env(ZORV_TEST_FOLDER) kept.zv]
set fsBox(answers) [list $kept]
answering yes {.mbar.file.menu invoke New} "File > New, saving first"
check_equal $fsBox(asked) {{Save the model as}} "Yes asked for a file name"
check [file exists $kept] "the changes were saved"
check_equal [kids] 0 "then the model was emptied"

test_done
