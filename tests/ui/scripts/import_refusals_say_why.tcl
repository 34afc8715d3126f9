# An import that makes nothing says why. A VRML 1.0 file whose values have
# blanks for commas loads nothing and shows a box with the parser's first
# complaint; files their readers refuse (a map, a model, a triangle file, a
# native file, a plug-in's format) end with the refusal on the status line,
# not the line the reader put there as it started. A good file shows no box.
settle
set folder $env(ZORV_TEST_FOLDER)

proc import_menu {path} {
    set ::fsBox(answers) [list $path]
    .mbar.file.menu invoke Import...
    settle
}

proc object_count {} {
    return [llength [zorv object_get_children [zorv get_world]]]
}

check_equal [object_count] 0 "the model starts empty"

set path [file join $folder no-commas.wrl]
set text [answering ok [list import_menu $path] "a box about no-commas.wrl"]
check_equal $text "$path holds no objects - nothing was loaded\nVRML: Missing MF separator ',' while parsing point (line 3)" \
    "the box says why the file made nothing"
check_equal $UI(message) "$path holds no objects - nothing was loaded" "the status line after no-commas.wrl"
check_equal [object_count] 0 "no-commas.wrl adds nothing"

# Each refused file: the status line once its box is answered (@ stands for
# the file's path).
foreach {name status} {
    cut.bsp     "Quake3 BSP import: '@' was not loaded - the file is too short for a map header."
    cut.md2     "MD2 import: '@' was not loaded - the file is too short for an MD2 header."
    empty.tri   "TRI import: '@' was not loaded - the file holds no triangles."
    garbage.zv  "Load ZORV file: The file '@' is not a valid ZORV file."
    garbage.off "OFF import of '@' failed: it does not start with OFF"
} {
    set path [file join $folder $name]
    answering ok [list import_menu $path] "a box about $name"
    check_equal $UI(message) [string map [list @ $path] $status] "the status line after $name"
    check_equal [object_count] 0 "$name adds nothing"
}

# A good file: its objects, and no box. (A box nobody answers would hold the
# import up, so one is watched for and must not have come.)
set watch [answer_prompt ok]
import_menu [file join $folder commas.wrl]
check {$watch in $::Test(answerers)} "a good file shows no box: $::prompts"
answer_stop $watch
check_equal [object_count] 1 "commas.wrl adds its object"
check_equal $UI(undo) "load file" "as one undo step"
test_done
