# Files written by other programs, as a modeller meets them: each comes in
# through File > Import as one undo step, goes out again through File >
# Export as, reads back with the same vertices and surfaces, and survives a
# save as a native model and an Open. Damaged files and files of another
# format under a misleading suffix are refused with a box that says why and
# leave the model as it was; a file read only in part says what it left out.
settle
set folder $env(ZORV_TEST_FOLDER)

# Every vertex and surface below an object, and the objects counted.
proc tree_counts {obj} {
    set v [llength [zorv object_get_vertices $obj]]
    set s [llength [zorv object_get_surfaces $obj]]
    set n 1
    foreach kid [zorv object_get_children $obj] {
        lassign [tree_counts $kid] kv ks kn
        incr v $kv
        incr s $ks
        incr n $kn
    }
    return [list $v $s $n]
}

proc model_counts {} {
    return [lrange [tree_counts [zorv get_world]] 0 1]
}

proc fresh_model {} {
    zorv clear_all
    set ::unsaved_changes 0
    settle
}

proc import_menu {name} {
    set ::fsBox(answers) [list [file join $::env(ZORV_TEST_FOLDER) $name]]
    .mbar.file.menu invoke Import...
    settle
}

proc export_menu {label name} {
    set ::fsBox(answers) [list [file join $::env(ZORV_TEST_FOLDER) $name]]
    .mbar.file.menu.export invoke $label
    settle
}

# The figure stands upright (tallest along y) and shows in the views once
# fitted.
fresh_model
import_menu faerie.md2
lassign [zorv get_selection_size] sx sy sz
check {$sy > $sx && $sy > $sz} "the figure is tallest along y: $sx $sy $sz"
.mbar.view.menu invoke "Fit model"
zorv clear_selection
set shot [drawn_screenshot]
foreach key {xy zy xz} {
    check {[model_pixels $shot $key] > 200} "the figure shows in the $key view"
}
image delete $shot

# Each real file: what it holds once imported (vertices, surfaces), the
# counts it reads back with from a 3D Studio and a triangle file (polygons
# become triangles, lines are left out), and the texture files it names
# that are not beside it, which a box lists.
set files {
    test1.3ds                       {72 108}  {72 108}  {IMAGE1.JPG CWALL02.JPG IMAGE2.JPG}
    cube_with_diffuse_texture.3DS   {8 12}    {8 12}    {TEST.PNG}
    faerie.md2                      {366 654} {366 654} {}
    sphere_with_mat_gloss_10pc.lwo  {266 288} {266 528} {}
    lineTest.dxf                    {6 3}     {5 3}     {}
}
foreach {name holds triangles textures} $files {
    fresh_model
    if {[llength $textures]} {
        set told [answering ok [list import_menu $name] "the texture files of $name"]
        foreach texture $textures {
            check {[string match "*'$texture' was not found*" $told]} "$name: the box names $texture: $told"
        }
    } else {
        import_menu $name
    }
    check_equal [model_counts] $holds "$name: the vertices and surfaces of the file"
    check_equal $UI(undo) "load file" "$name: the import is one undo step"
    set base [file rootname $name]
    export_menu "3D Studio..." $base-out.3ds
    export_menu "Triangle..." $base-out.tri
    export_menu "VRML 1..." $base-out.wrl
    set ::fsBox(answers) [list [file join $folder $base-out.zv]]
    .mbar.file.menu invoke "Save as..."
    settle
    foreach {written expected} [list $base-out.3ds $triangles $base-out.tri $triangles $base-out.wrl $holds] {
        fresh_model
        import_menu $written
        check_equal [model_counts] $expected "$name: read back from $written"
    }
    fresh_model
    set ::fsBox(answers) [list [file join $folder $base-out.zv]]
    .mbar.file.menu invoke Open...
    settle
    check_equal [model_counts] $holds "$name: opened again from its native file"
}

# Refused files: each says why in a message box; the model keeps the figure.
set before [model_counts]
foreach {name why} {
    empty.md2       "*MD2 import*the file is empty*"
    cut.3ds         "*3DS import*cut short*"
    cut.lwo         "*LightWave object import*damaged or cut short*"
    faerie-as.3ds   "*3DS import*not a 3D Studio file*"
    faerie-as.lwo   "*is not a Lightwave file*"
    faerie-as.vec   "*Vector import*not a whole number (line 1)*"
    test1-as.md2    "*MD2 import*not an MD2 model*"
} {
    set text [answering ok [list import_menu $name] "a box about $name"]
    check {[string match $why $text]} "$name is refused with its reason: $text"
    check_equal [model_counts] $before "$name adds nothing"
}

# A scene whose object file is missing loads what it can and says so.
set text [answering ok {import_menu scene.lws} "a box about the missing object file"]
check {[string match "*Not all of*scene.lws*could be loaded*'missing.lwo' could not be read*" $text]} \
    "the box names the object file the scene could not read: $text"
check_equal [model_counts] [list [expr {[lindex $before 0] + 266}] [expr {[lindex $before 1] + 288}]] \
    "the object file that was there is loaded"
test_done
