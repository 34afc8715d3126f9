# The Create menu adds each primitive as one undo step, the flat shapes in
# the chosen plane, which follows the flat view shown alone.
settle
record_sent
set m .mbar.create.menu
set count 0
foreach {plane label} {0 "In the front plane (XY)" 1 "In the side plane (ZY)" 2 "In the plan plane (XZ)"} {
    $m invoke $label
    check_equal $Create(plane) $plane "Create > $label"
    foreach {entry command name} {
        Rectangle create_rect rect Grid create_grid grid Mesh create_mesh mesh Ellipse create_ellipse ellipse
        Disk create_disk disk Cylinder create_cylinder cylinder Cone create_cone cone
    } {
        set sent {}
        $m invoke $entry
        check_equal $sent [list [list $command $plane]] "Create > $entry in plane $plane"
        check_equal $UI(undo) "add $name" "undo label after Create > $entry"
        check_equal $undo_count [incr count] "one step for Create > $entry"
        if {$entry in {Rectangle Grid Mesh}} {
            check_equal [zorv_core get_selection_size] [lindex {{1 1 0} {0 1 1} {1 0 1}} $plane] \
                "the new $name is a unit square in plane $plane"
        }
    }
}
foreach {entry command name} {Box create_box box Sphere create_sphere sphere Icosahedron create_icosahedron icosahedron} {
    set sent {}
    $m invoke $entry
    check_equal $sent [list $command] "Create > $entry"
    check_equal $UI(undo) "add $name" "undo label after Create > $entry"
    check_equal $undo_count [incr count] "one step for Create > $entry"
    if {$name ne "icosahedron"} {
        check_equal [zorv_core get_selection_size] "1 1 1" "the new $name fills a unit box"
    }
    check_equal [zorv_core get_selection_centre] "0 0 0" "the new $name is centred on the origin"
}
check_equal [llength [zorv_core object_get_children [zorv_core get_world]]] $count "one object per entry"

# Showing a flat view alone chooses its plane; the 3D view changes nothing.
foreach {view plane} {zy 1 xyz 1 xz 2 all 2 xy 0} {
    .mbar.view.menu invoke $View(label,$view)
    check_equal $Create(plane) $plane "plane after showing $view"
}

# The cube without undo clears the history, and says so.
set sent {}
$m invoke "Cube without undo"
check_equal [lindex $sent 0] new_cube "Create > Cube without undo"
check_equal [llength [zorv_core object_get_children [zorv_core get_world]]] [incr count] "the cube is added"
check_equal $undo_count 0 "the cube without undo clears the history"
check_equal [.mbar.edit.menu entrycget 0 -state] disabled "nothing to undo after the cube"
check {[regexp {^cube [1-9][0-9]* added: it cannot be undone$} $UI(message)]} "message after the cube: $UI(message)"
test_done
