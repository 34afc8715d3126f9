# The materials an import brings leave the palette strip when the import
# is undone, and come back with its redo; the current material is always
# one the strip has.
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
check_equal $Palette(count) $before "undone, the strip is as long as before"
check {![winfo exists [palette_button $before]]} "the imported materials' buttons are gone"
check {[palette_current] < $before} "the current material ([palette_current]) is still in the palette"
check_equal [[palette_button [palette_current]] cget -relief] sunken "and shows as current"

.mbar.edit.menu invoke 1
settle
check_equal $Palette(count) $after "redone, the materials are back"
check {[winfo exists [palette_button $last]]} "with their buttons"
test_done
