# A view whose widget is destroyed is forgotten: redraw requests for it do
# nothing and the other views go on drawing.
settle
destroy $ToglWinName(zy)
update
count_frames
zorv redraw_all
update idletasks
foreach key {xy xz xyz} {
    check_equal [frames $key] 1 "frames of $key"
}
test_done
