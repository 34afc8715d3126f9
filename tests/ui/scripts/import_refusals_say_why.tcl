# An import that makes nothing says why. A VRML 1.0 file whose values have
# blanks for commas loads nothing and shows a box with the parser's first
# complaint, as does a scene whose objects are missing; files their readers
# refuse (a map, a model, a triangle file, a native file, drawings, a
# plug-in's format) show one box and end with the refusal on the status
# line, not the line the reader put there as it started. A good file shows
# no box.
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

# Files of the script's own.
foreach {name text} {
    empty.dxf   ""
    cut.dxf     "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n"
    foreign.dxf "hello world\n"
} {
    set f [open [file join $folder $name] w]
    puts -nonewline $f [subst -nocommands -novariables $text]
    close $f
}

# Each refused file: one box, and the status line once it is answered (@
# stands for the file's path). A user who pointed at the menu entry first
# has its hint there until then.
foreach {name status} {
    cut.bsp     "Quake3 BSP import: '@' was not loaded - the file is too short for a map header."
    cut.md2     "MD2 import: '@' was not loaded - the file is too short for an MD2 header."
    empty.tri   "TRI import: '@' was not loaded - the file holds no triangles."
    garbage.zv  "Load ZORV file: The file '@' is not a valid ZORV file."
    garbage.off "OFF import of '@' failed: it does not start with OFF"
    empty.dxf   "DXF import: '@' was not loaded - the file is empty."
    cut.dxf     "DXF import: '@' was not loaded - the file ends before its EOF entity (line 8)."
    foreign.dxf "DXF import: '@' was not loaded - it is not a DXF file: its first line is not a group code."
} {
    set path [file join $folder $name]
    .mbar.file.menu activate Import...
    event generate .mbar.file.menu <<MenuSelect>>
    set text [answering ok [list import_menu $path] "a box about $name"]
    check_equal $UI(message) [string map [list @ $path] $status] "the status line after $name"
    check_equal [string map {"\n" " "} $text] $UI(message) "the box of $name says what the status line says"
    check_equal [object_count] 0 "$name adds nothing"
}

# A scene none of whose objects can be read: one box, with the reason, and
# no empty object said to stand in for any.
set f [open [file join $folder gone.lws] w]
puts $f "LWSC\n1\nLoadObject gone.lwo"
close $f
set path [file join $folder gone.lws]
set text [answering ok [list import_menu $path] "a box about gone.lws"]
check_equal $text "$path holds no objects - nothing was loaded\nLightWave scene: the object file 'gone.lwo' could not\
    be read (can't open the file: No such file or directory)" "the box about gone.lws"
check_equal $UI(message) "$path holds no objects - nothing was loaded" "the status line after gone.lws"
check_equal [object_count] 0 "gone.lws adds nothing"

# A good file: its objects, and no box. (A box nobody answers would hold the
# import up, so one is watched for and must not have come.)
set watch [answer_prompt ok]
import_menu [file join $folder commas.wrl]
check {$watch in $::Test(answerers)} "a good file shows no box: $::prompts"
answer_stop $watch
check_equal [object_count] 1 "commas.wrl adds its object"
check_equal $UI(undo) "load file" "as one undo step"
test_done
