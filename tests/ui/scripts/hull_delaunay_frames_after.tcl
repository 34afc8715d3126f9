# The Vertex menu's convex hull (3D and flat) and Delaunay triangulation
# return without drawing a frame: the views draw the result once each when
# the event loop is idle, as after any other command, and the new geometry
# goes to GL then.
settle
proc since {before} {
    set since {}
    foreach now [program_frames] was $before {
        lappend since [expr {$now - $was}]
    }
    return $since
}
proc objects {} {
    return [zorv object_get_children [zorv get_world]]
}
set vertex .mbar.vertex.menu

# Each case: what it is, the script that makes and selects its points (in
# vertex mode), and the menu entry that runs the command.
.mbar.create.menu invoke "In the front plane (XY)"
set cases {
    "convex hull of a box's corners" {
        .mbar.create.menu invoke Box
    } {$vertex invoke "Convex hull"}
    "flat convex hull of a circle's points" {
        .mbar.create.menu invoke Ellipse
    } {$vertex invoke "Convex hull"}
    "Delaunay triangulation of a mesh's vertices" {
        .mbar.create.menu invoke Mesh
    } {$vertex.delaunay_triangulation invoke "In the front view (X, Y)"}
}
foreach {what make run} $cases {
    .mbar.select.menu invoke "Object mode"
    if {[llength [objects]] > 0} {
        .mbar.select.menu invoke "Select all"
        .mbar.edit.menu invoke Delete
    }
    eval $make
    .mbar.select.menu invoke "Vertex mode"
    .mbar.select.menu invoke "Select all"
    settle
    set count $undo_count
    set before [program_frames]
    set uploads $zorv_geometry_uploads
    eval $run
    check_equal [expr {$undo_count - $count}] 1 "the $what is an undo step"
    check_equal [since $before] {0 0 0 0} "frames drawn inside the $what"
    check_equal [expr {$zorv_geometry_uploads - $uploads}] 0 "geometry sent to GL inside the $what"
    settle
    check_equal [since $before] {1 1 1 1} "frames per view once the event loop ran after the $what"
    check {$zorv_geometry_uploads > $uploads} "the $what's geometry went to GL then"
}
test_done
