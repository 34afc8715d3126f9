# The View menu shows one view alone or all four; a view that is not shown
# does not draw.
settle
.mbar.view.menu invoke "Plan (XZ)"
settle
check_equal $viewsetting xz "viewsetting after View > Plan"
foreach key {xy zy xyz} {
    check {![winfo ismapped $ToglWinName($key)]} "$key is hidden"
}
check {[winfo ismapped $ToglWinName(xz)]} "the plan view is shown"
check {[winfo width $ToglWinName(xz)] > [winfo width .main.views] / 2} "the plan view fills the space"
set prefs_col_background 0x224466
zorv redraw_all
settle
check_view_colour [drawn_screenshot] xz #224466

.mbar.view.menu invoke "All views"
settle
foreach key {xy zy xz xyz} {
    check {[winfo ismapped $ToglWinName($key)]} "$key is shown again"
}
test_done
