# Long work shows itself: main_busy_show, which the program calls when a
# command or a frame runs past half a second or is about to run long, puts
# its line on the status line and a watch cursor over the window at once;
# both go when the program is idle again, unless something was said since.
settle
display_message "before the work"
main_busy_show "drawing the model..."
check_equal $UI(message) "drawing the model..." "the busy line"
check_equal [tk busy status .] 1 "the window is busy"
check_equal [tk busy cget . -cursor] watch "with a watch cursor"
main_busy_show ""
check_equal $UI(message) "drawing the model..." "a second notice without a line keeps the line"
wait_for {![tk busy status .]} "the window idle again"
check_equal $UI(message) "before the work" "the line from before the work comes back"

# A line said during the work stays after it.
main_busy_show "drawing the model..."
display_message "Object grid selected"
wait_for {![tk busy status .]} "the window idle again after the second piece of work"
check_equal $UI(message) "Object grid selected" "what the work said stays"
test_done
