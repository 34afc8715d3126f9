# The Vertex menu's convex hull and Delaunay triangulation of the selected
# vertices, and the Object menu's Reduce polygons dialog, with and without
# keeping the originals; each an undo step.
settle
proc check_undo {label what} {
    check_equal [.mbar.edit.menu entrycget 0 -label] "Undo $label" "Edit > Undo $what"
}
proc surfaces {id} {
    return [llength [zorv object_get_surfaces $id]]
}
proc vertices {id} {
    return [llength [zorv object_get_vertices $id]]
}
proc objects {} {
    return [zorv object_get_children [zorv get_world]]
}
set vertex .mbar.vertex.menu

# The hull of a box's corners: a new object of twelve triangles.
.mbar.create.menu invoke Box
set box [lindex [zorv get_selected_objects] 0]
.mbar.select.menu invoke "Vertex mode"
.mbar.select.menu invoke "Select all"
check_equal [zorv selection_get_num_vertices] 8 "the box's corners selected"
$vertex invoke "Convex hull"
check_undo "convex hull" "after Convex hull"
check_equal [llength [objects]] 2 "the hull is a new object"
set hull [lindex [objects] end]
check_equal [zorv object_get_name $hull] convexhull "named convexhull"
check_equal [surfaces $hull] 12 "twelve triangles"
check_equal [vertices $hull] 8 "over the eight corners"
.mbar.view.menu invoke "Fit model"
settle
screenshot
.mbar.edit.menu invoke 0
check_equal [llength [objects]] 1 "undo takes the hull away"

# A flat mesh triangulated as the front view shows it, into its own object.
.mbar.create.menu invoke "In the front plane (XY)"
.mbar.select.menu invoke "Object mode"
.mbar.create.menu invoke Mesh
set mesh [lindex [zorv get_selected_objects] 0]
set quads [surfaces $mesh]
set corners [vertices $mesh]
.mbar.select.menu invoke "Vertex mode"
zorv object_deselect $box
zorv object_select $mesh
check_equal [zorv selection_get_num_vertices] $corners "the mesh's vertices selected"
$vertex.delaunay_triangulation invoke "In the front view (X, Y)"
check_undo "create mesh" "after Delaunay triangulation"
check_equal [llength [objects]] 2 "the triangles go into the mesh itself"
check {[surfaces $mesh] > $quads} "triangles added to the mesh: [surfaces $mesh]"
check {[string match "delaunay: * triangles" $UI(message)]} "the status line counts them: $UI(message)"
.mbar.edit.menu invoke 0
check_equal [surfaces $mesh] $quads "undo takes the triangles out"

# Reduce polygons: the dialog's share, then a copy kept beside the original.
.mbar.select.menu invoke "Object mode"
zorv object_deselect $mesh
zorv object_select $box
.mbar.object.menu invoke "Reduce polygons..."
update
check {[winfo ismapped .reduce]} "Reduce polygons... opens its dialog"
check_equal $Object(value,reduce_percent) 50 "it offers half"
set count $undo_count
set Object(value,reduce_percent) half
.reduce.buttons.reduce invoke
check {[string match "Reduce: *" $UI(message)]} "a share that is no number is refused: $UI(message)"
check_equal $undo_count $count "and nothing is run"
set Object(value,reduce_percent) 50
set Object(value,reduce_keep) 0
screenshot
.reduce.buttons.reduce invoke
check {![winfo ismapped .reduce]} "the dialog closes"
check_undo reduce "after Reduce"
check_equal [vertices $box] 4 "the box keeps half its corners"
check_equal $UI(message) "vertices removed 4, triangles removed: 8" "the status line"
.mbar.edit.menu invoke 0
set box [lindex [objects] 0]
check_equal [vertices $box] 8 "undo gives the whole box back"

zorv object_select $box
.mbar.object.menu invoke "Reduce polygons..."
update
set Object(value,reduce_keep) 1
.reduce.buttons.reduce invoke
check_equal $prefs_reduce_keep_original 1 "the keep choice is the setting"
check_equal [llength [objects]] 3 "a reduced copy beside the original"
check_equal [vertices $box] 8 "the original is unchanged"
check_equal [vertices [lindex [objects] end]] 4 "the copy has half the corners"
check_equal [lindex [zorv get_selected_objects] 0] [lindex [objects] end] "the copy is selected"
test_done
