# The palette only grows: the materials an import brings keep their buttons
# in the strip when the import is undone and after its redo, and the
# material chosen from them stays current.
settle
set before $Palette(count)
set file [file join $env(HOME) colours.wrl]
set f [open $file w]
puts $f {#VRML V1.0 ascii
Separator { Material { diffuseColor [0.1 0.2 0.3, 0.4 0.5 0.6, 0.7 0.8 0.9] }
MaterialBinding { value PER_FACE_INDEXED }
Coordinate3 { point [0 0 0, 0 1 0, 0 0 1, 1 0 0, 1 1 0, 1 0 1, 2 0 0, 2 1 0, 2 0 1] }
IndexedFaceSet { coordIndex [0,1,2,-1, 3,4,5,-1, 6,7,8,-1] materialIndex [0,1,2] } }}
close $f
zorv load_file $file
settle
set after $Palette(count)
check_equal $after [expr {$before + 3}] "the import added three materials"
set last [expr {$after - 1}]
set colour [[palette_button $last] cget -background]
[palette_button $last] invoke
settle
check_equal [palette_current] $last "the last new material is current"

# The click gave the selection that material: undo it, then the import.
.mbar.edit.menu invoke 0
settle
set label [.mbar.edit.menu entrycget 0 -label]
check {[string match -nocase "*load*" $label]} "the import is the step to undo next: $label"
.mbar.edit.menu invoke 0
settle
check_equal [zorv object_get_children [zorv get_world]] "" "undone, the imported objects are gone"
check_equal $Palette(count) $after "undone, the strip keeps every material"
check_equal [[palette_button $last] cget -background] $colour "with its colour"
check_equal [palette_current] $last "the current material is still the one chosen"
check_equal [[palette_button $last] cget -relief] sunken "and shows as current"

.mbar.edit.menu invoke 1
settle
check_equal $Palette(count) $after "redone, the strip is as long as before"
check {[llength [zorv object_get_children [zorv get_world]]] > 0} "and the objects are back"
test_done
