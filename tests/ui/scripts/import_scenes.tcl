# File > Import reads a DXF drawing and a VRML 1.0 scene: the dialog offers
# both formats, each file adds its objects as one undo step and selects
# them, and the views show them; a VRML 2.0 file is read as VRML 1.0, and
# content that VRML 1.0 does not read fails with the reason on the status
# line.
settle
set folder $env(ZORV_TEST_FOLDER)

# The filters the core hands the import dialog.
rename get_importfilename real_get_importfilename
proc get_importfilename {title filters} {
    set ::offered $filters
    return [real_get_importfilename $title $filters]
}

proc world_kids {} {
    return [zorv object_get_children [zorv get_world]]
}

set fsBox(answers) [list [file join $folder plan.dxf]]
.mbar.file.menu invoke "Import..."
settle
check {[string match "*Autocad DXF*.dxf*" $offered]} "the import dialog offers DXF files: $offered"
check {[string match "*VRML 1.0*.wrl*" $offered]} "the import dialog offers VRML 1.0 files: $offered"
check {[string match "*Vector*.vec .r2v*" $offered] && [string match "*Renderware*.rwx*" $offered]} \
    "the import dialog offers vector and RWX files"
check_equal [llength [world_kids]] 1 "the drawing's faces and lines make one object"
set plan [lindex [world_kids] 0]
check_equal [llength [zorv object_get_surfaces $plan]] 3 "two faces and a line"
check_equal $undo_count 1 "the DXF import is one undo step"

set fsBox(answers) [list [file join $folder scene.wrl]]
.mbar.file.menu invoke "Import..."
settle
check_equal [llength [world_kids]] 2 "the VRML scene adds its Separator's object"
set scene [lindex [world_kids] 1]
check_equal [zorv object_get_name $scene] "Cube" "the Separator's object is named by its last shape"
check_equal $undo_count 2 "the VRML import is one more undo step"
check_equal [zorv get_selected_objects] "$scene " "the imported objects are selected"

# A VRML 2.0 file of nodes VRML 1.0 lacks fails as any VRML file that does
# not parse, and the model stays as it was; the reason comes in a dialog, as
# other readers' refusals do, and stays on the status line.
set fsBox(answers) [list [file join $folder later.wrl]]
set told [answering ok {.mbar.file.menu invoke "Import..."} "importing a VRML file that does not parse"]
settle
check_equal [llength [world_kids]] 2 "a VRML 2.0 Shape adds nothing"
check {[string match "*FAILED*'Shape' is not a standard node*" $told]} "the dialog says why: $told"
check {[string match "*FAILED*'Shape' is not a standard node*" $UI(message)]} "the status line says why: $UI(message)"

# Fitted and without a selection (so that its box counts for nothing), the
# drawing and the scene show in the front, side, plan and 3D views.
zorv clear_selection
.mbar.view.menu invoke "Fit model"
settle
proc model_in_every_view {} {
    set shot [screenshot]
    set ok 1
    foreach key {xy zy xz xyz} {
        if {[model_pixels $shot $key] < 40} {
            set ok 0
        }
    }
    image delete $shot
    return $ok
}
set deadline [expr {[clock milliseconds] + 10000}]
while {![model_in_every_view] && [clock milliseconds] < $deadline} {
    update
    after 50
}
check {[model_in_every_view]} "the imported objects drawn in the front, side, plan and 3D views"
set shot [screenshot]
$shot write [file join $env(ZORV_TEST_FOLDER) imported.png] -format png
test_done
