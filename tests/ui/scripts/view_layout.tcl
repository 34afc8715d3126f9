# The View menu shows one view alone or all four; a view that is not shown
# does not draw.
settle
.mbar.view.menu invoke "Plan (XZ)"
wait_for {[winfo width $ToglWinName(xz)] > [winfo width .main.views] / 2} "the plan view to fill the space"
check_equal $viewsetting xz "viewsetting after View > Plan"
foreach key {xy zy xyz} {
    check {![winfo ismapped $ToglWinName($key)]} "$key is hidden"
}
check {[winfo ismapped $ToglWinName(xz)]} "the plan view is shown"
set prefs_col_background 0x224466
mark_frames
zorv redraw_all
wait_for_frames xz "redraw_all after a new colour"
check_view_colour [drawn_screenshot] xz #224466

.mbar.view.menu invoke "All views"
foreach key {xy zy xz xyz} {
    wait_shown $ToglWinName($key) "$key to show again"
}
test_done
