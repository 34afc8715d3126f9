# Menu entries run their commands.
settle
count_frames
.mbar.view.menu invoke "Redraw all"
update idletasks
foreach key {xy zy xz xyz} {
    check_equal [frames $key] 1 "frames of $key after View > Redraw all"
}

.mbar.help.menu invoke "List commands"
update
check {[winfo exists .commands]} "Help > List commands opens the list"
set listed [.commands.text get 1.0 end]
foreach command {list redraw_all redraw_orth redraw_3d save_settings start_web_browser} {
    check {[regexp -line "^$command " $listed]} "the list names $command"
}
test_done
