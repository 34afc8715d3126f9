# Any number of redraw requests before the event loop is idle cost one frame
# per view; a request for one view draws only that view.
settle
count_frames
zorv redraw_all
zorv redraw_all
zorv redraw_orth
zorv redraw_3d
zorv redraw_all
update idletasks
foreach key {xy zy xz xyz} {
    check_equal [frames $key] 1 "frames of $key after five requests"
}

count_frames
zorv redraw_3d
zorv redraw_3d
update idletasks
check_equal [list [frames xy] [frames zy] [frames xz] [frames xyz]] {0 0 0 1} "frames after redraw_3d"

count_frames
zorv redraw_orth
update idletasks
check_equal [list [frames xy] [frames zy] [frames xz] [frames xyz]] {1 1 1 0} "frames after redraw_orth"
test_done
