# The convex hull (3D points) or Delaunay triangulation (points in the front
# plane) of every vertex of a model of points, from the Vertex menu, timed in
# the running program to its last frame, beside qhull's program on the same
# points as a whole process: run by ACTIONS=hull_actions.tcl
# bench/user_actions.sh POINTS.zv, with POINTS.qhull beside the model
# (bench/hull_points.py writes both). Each side runs five times; the last
# line gives the fastest of each and their ratio, for the command alone
# (until it returns) and to its last frame.
set fsBox(answers) [list $env(ZORV_BENCH_MODEL)]
timed "open the points" {.mbar.file.menu invoke Open...}
.mbar.select.menu invoke "Vertex mode"
.mbar.select.menu invoke "Select all"
settle

set qhull [file rootname $env(ZORV_BENCH_MODEL)].qhull
set in [open $qhull]
set dimension [gets $in]
close $in
if {$dimension == 3} {
    set what "convex hull"
    set command {.mbar.vertex.menu invoke "Convex hull"}
    set program {qconvex Fx}
} else {
    set what "Delaunay triangulation"
    set command {.mbar.vertex.menu.delaunay_triangulation invoke "In the front view (X, Y)"}
    set program {qdelaunay Qt i}
}
set ours 1e30
set alone 1e30
set theirs 1e30
proc run_alone {command} {
    set start [clock microseconds]
    uplevel #0 $command
    set ::alone [expr {min($::alone, ([clock microseconds] - $start) / 1000.0)}]
}
for {set i 0} {$i < 5} {incr i} {
    set start [clock microseconds]
    exec {*}$program < $qhull > /dev/null
    set theirs [expr {min($theirs, ([clock microseconds] - $start) / 1000.0)}]
    timed $what {run_alone $command}
    set ours [expr {min($ours, [lindex $Times end])}]
    .mbar.edit.menu invoke 0
    settle
}
puts [format "ACTION\tfastest: %s %.1f ms alone, %.1f ms to its last frame; %s %.1f ms; ratios %.2f, %.2f" \
          $what $alone $ours [lindex $program 0] $theirs [expr {$alone / $theirs}] [expr {$ours / $theirs}]]
test_done
