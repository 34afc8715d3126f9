# File > New starts a model as the program starts one: the bones of the old
# model are gone with its animation bar, and every view is back where View >
# Reset views puts it: the flat views at their start-up zoom and pan, the 3D
# view's camera at its reset place.
settle

# The four views once each has drawn a frame since the mark.
proc views_now {what} {
    wait_for_frames {xy zy xz xyz} $what
    return [drawn_screenshot]
}

mark_frames
view_redraw all
set start [views_now "the views at start-up"]
mark_frames
.mbar.view.menu invoke "Reset views"
set reset [views_now "the views reset"]
foreach key {xy zy xz} {
    check_equal [view_changes $start $reset $key] 0 "Reset views leaves view $key as it started"
}

# A model with bones, zoomed, panned and turned.
.mbar.create.menu invoke Box
.mbar.tools.menu invoke "Demo arm of two bones"
.anim.step invoke
settle
check_equal [zorv animator_get_num_bones] 2 "the plug-in made two bones"
check {[winfo ismapped .anim]} "the animation bar shows"
.mbar.view.menu invoke "Zoom in"
view_key xy Left
view_key zy Up
view_key xyz Right
settle
mark_frames
view_redraw all
set changed [views_now "the views zoomed, panned and turned"]
foreach key {xy zy xz xyz} {
    check {[view_changes $reset $changed $key] > 0} "view $key differs from its reset picture"
}

answering no {.mbar.file.menu invoke New} "File > New over unsaved changes"
settle
check_equal [zorv animator_get_num_bones] 0 "a new model has no bones"
check_equal [zorv animator_get_current_time] 0.000000 "the animation's time starts again"
wait_for {[winfo manager .anim] eq ""} "the animation bar to go"
check_equal [zorv object_get_children [zorv get_world]] "" "a new model is empty"
check_equal $unsaved_changes 0 "with nothing unsaved"
mark_frames
view_redraw all
set new [views_now "the views of the new model"]
foreach key {xy zy xz xyz} {
    check_equal [view_changes $reset $new $key] 0 "view $key shows what it showed reset at start-up"
}
foreach shot [list $start $reset $changed $new] {
    image delete $shot
}
test_done
