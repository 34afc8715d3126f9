# File > Open of a file that no reader makes anything of refuses it before
# anything of the model is dropped: the model, its file name, its unsaved
# changes and its undo history stay, and the user is told why. A file that
# reads replaces the model, whatever its name holds.
settle
set folder $env(ZORV_TEST_FOLDER)

proc object_names {} {
    set names {}
    foreach id [zorv object_get_children [zorv get_world]] {
        lappend names [zorv object_get_name $id]
    }
    return $names
}

proc write_text {name text} {
    set f [open [file join $::env(ZORV_TEST_FOLDER) $name] w]
    puts -nonewline $f $text
    close $f
    return [file join $::env(ZORV_TEST_FOLDER) $name]
}

# The user points at the entry first: its hint is on the status line until
# something says more.
proc open_file {name} {
    .mbar.file.menu activate Open...
    event generate .mbar.file.menu <<MenuSelect>>
    set ::fsBox(answers) [list $name]
    .mbar.file.menu invoke Open...
    settle
}

# Runs the script, answering every message box it shows: No to the question
# about unsaved changes (the user lets them go), OK to the others. Answers
# their texts.
proc answering_all {script} {
    set ::boxes {}
    set ::box_poll [after $::Test(poll_ms) box_poll]
    uplevel 1 $script
    after cancel $::box_poll
    return $::boxes
}

proc box_poll {} {
    set w [message_box]
    if {$w ne ""} {
        lappend ::boxes [$w.msg cget -text]
        foreach button {no ok} {
            if {[winfo exists $w.$button]} {
                $w.$button invoke
                break
            }
        }
    }
    set ::box_poll [after $::Test(poll_ms) box_poll]
}

# A model in a file of its own, with a change not saved yet.
zorv create_box
set mine [file join $folder mine.zv]
set fsBox(answers) [list $mine]
.mbar.file.menu invoke "Save as..."
zorv create_sphere
settle
check_equal [wm title .] "ZORV - mine.zv *" "the model before the refusals"

# Name, text, and the start of the message box that says why.
set refused {
    notes.txt "hello\n" "Sorry, there is no geometry importer for .txt files"
    notes "hello\n" "import file: I need a filename with a suffix"
    garbage.3ds "not a 3D Studio file" "3DS import: '*garbage.3ds' was not loaded"
    zero.zv "" "The file '*zero.zv' is not a valid ZORV file."
    empty.zv "ZORVb\nOBJECT world\nkids 0\n" "*empty.zv holds no objects - nothing was loaded"
    cut.zv "ZORVb\nOBJECT world\nkids 7\n" "*cut.zv holds no objects - nothing was loaded\nZORV file: the file is damaged or cut short"
}
foreach {name text why} $refused {
    set path [write_text $name [subst -nocommands -novariables $text]]
    set boxes [answering_all [list open_file $path]]
    check {[string match "*Save them before you open another model?" [lindex $boxes 0]]} \
        "$name: Open asks about the unsaved changes first: [lindex $boxes 0]"
    check {[llength $boxes] == 2 && [string match "$why*" [lindex $boxes 1]]} \
        "a box says why $name is refused: $boxes"
    check_equal [object_names] {box sphere} "$name: the model is kept"
    check_equal $UI(savefile) $mine "$name: the model keeps its file"
    check_equal $unsaved_changes 1 "$name: its changes stay unsaved"
    check_equal [wm title .] "ZORV - mine.zv *" "$name: the title"
    check_equal $UI(undo) "add sphere" "$name: the undo history is kept"
    check_equal $UI(message) "Open: nothing in $name could be read - the model is as it was" \
        "$name: the status line"
}

# A file that is not readable at all is refused before the core is asked.
set boxes [answering_all [list open_file [file join $folder missing.zv]]]
check {[string match "can't read the file*missing.zv'" [lindex $boxes 1]]} "a missing file: $boxes"
check_equal [object_names] {box sphere} "a missing file: the model is kept"
check_equal $UI(message) "Open: nothing in missing.zv could be read - the model is as it was" \
    "a missing file: the status line"

# A file that reads replaces the model and takes its name, however odd the
# name: nothing in it is run or read as a number.
zorv create_cylinder 0
set odd [file join $folder "0x10 \[exec touch touched\] \$env(HOME).zv"]
zorv save_zv $odd
answering_all [list open_file $odd]
check_equal [object_names] {box sphere cylinder} "the file's objects replace the model"
check_equal $UI(savefile) $odd "the model takes the file's name"
check_equal [wm title .] "ZORV - [file tail $odd]" "and shows it in the title"
check_equal $unsaved_changes 0 "an opened model has nothing unsaved"
check {![file exists [file join $folder touched]]} "nothing in the name ran"
test_done
