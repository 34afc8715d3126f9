# A Create entry whose settings would make a shape too big to hold says so
# in a message box naming the setting, and adds nothing: the model and the
# undo history stay as they were.
settle
set m .mbar.create.menu
proc kids {} { llength [zorv object_get_children [zorv get_world]] }
$m invoke Box
set steps $undo_count
foreach {entry setting value} {
    Mesh meshx 999999999
    Grid grid_object_x 999999999
    Sphere num_surface_div 999999999
    Cylinder cylinder_segments 999999999
    Ellipse ellipse_segments 100000
} {
    set kept [set prefs_$setting]
    set prefs_$setting $value
    set box [answering ok {$m invoke $entry} "Create > $entry with $setting $value"]
    check {[string match "$setting $value* would make *at most *" $box]} "Create > $entry says why: $box"
    check_equal [kids] 1 "Create > $entry adds nothing"
    check_equal $undo_count $steps "Create > $entry records nothing"
    check_equal $UI(undo) "add box" "the undo label still names the box"
    set prefs_$setting $kept
}
$m invoke Mesh
check_equal [kids] 2 "with the settings back, Create > Mesh adds a mesh"
test_done
