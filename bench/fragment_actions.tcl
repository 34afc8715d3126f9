# Redraws of many objects of one surface in the running program: the model
# (a grid of quads, bench/fragments_bench write) opened and fitted, Redraw
# all as one object, then Fragment and Redraw all of its fragments, each
# three times. Run by bench/user_actions.sh with
# ACTIONS=fragment_actions.tcl.

proc redraw_all {} { .mbar.view.menu invoke "Redraw all" }

set fsBox(answers) [list $env(ZORV_BENCH_MODEL)]
timed "open the model" {.mbar.file.menu invoke Open...}
timed "fit the model" {.mbar.view.menu invoke "Fit model"}
foreach time {first second third} {
    timed "redraw all, one object ($time)" redraw_all
}
timed "fragment" {.mbar.object.menu invoke Fragment}
foreach time {first second third} {
    timed "redraw all, fragments ($time)" redraw_all
}
test_done
