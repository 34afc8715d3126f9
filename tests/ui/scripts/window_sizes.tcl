# Sizes from the preferences file that do not fit the screen were brought
# within it before the views were made: the program starts and shows them.
settle
foreach key {xy zy xz xyz} {
    set w $ToglWinName($key)
    check {[winfo exists $w] && [winfo ismapped $w]} "the $key view is shown"
    check {[winfo width $w] >= 1 && [winfo width $w] <= [winfo screenwidth .]} "the $key view's width: [winfo width $w]"
    check {[winfo height $w] >= 1 && [winfo height $w] <= [winfo screenheight .]} "the $key view's height: [winfo height $w]"
}
check {$prefs_frontwin_width == [winfo screenwidth .]} "frontwin_width: $prefs_frontwin_width"
check {$prefs_sidewin_height == 1} "sidewin_height: $prefs_sidewin_height"
test_done
