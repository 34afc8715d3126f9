# A 3D Studio file imported through File > Import becomes objects of the
# model in one undo step (a box says its texture file is not there); File > Export as writes the model again as a Quake
# MD2 model and as a triangle file (the file dialogs answered from
# fsBox(answers)).
settle
set folder $env(ZORV_TEST_FOLDER)
set before [llength [zorv object_get_children [zorv get_world]]]

set fsBox(answers) [list [file join $folder cube.3ds]]
set told [answering ok {.mbar.file.menu invoke Import...} "the texture file that is not there"]
check {[string match "Not all of '*cube.3ds' could be loaded:\n3DS: the texture file 'TEST.PNG' was not found*" $told]} \
    "the box names the missing texture file: $told"
settle
check_equal $fsBox(asked) {{Import a model}} "the import dialog was asked"
set kids [zorv object_get_children [zorv get_world]]
check_equal [expr {[llength $kids] - $before}] 1 "the file became one object"
set meshes [zorv object_get_children [lindex $kids end]]
check_equal [llength $meshes] 1 "holding the file's one mesh"
check_equal [zorv object_get_name [lindex $meshes 0]] Quader01 "the mesh's object takes its name"
check_equal [llength [zorv object_get_surfaces [lindex $meshes 0]]] 12 "the mesh's twelve faces"
check_equal $UI(undo) "load file" "the import is one undo step"
screenshot

foreach {label name} {"Quake MD2..." out.md2 "Triangle..." out.tri} {
    set fsBox(answers) [list [file join $folder $name]]
    .mbar.file.menu.export invoke $label
    settle
    check [file exists [file join $folder $name]] "$label wrote $name"
}
check_equal [lrange $fsBox(asked) 1 end] {{Export Quake MD2} {Export Triangle}} "each export asked for a file"
set f [open [file join $folder out.md2] rb]
check_equal [read $f 4] IDP2 "the MD2 file starts with its magic"
close $f
set f [open [file join $folder out.tri]]
set lines [split [string trim [read $f]] \n]
close $f
check_equal [llength $lines] 12 "one line per triangle"
check_equal [llength [lindex $lines 0]] 10 "nine coordinates and a colour"
test_done
