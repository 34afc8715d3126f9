# Each view shows its background colour setting: the flat views
# col_background, the 3D view col_3dbackground.
settle
set shot [drawn_screenshot]
foreach key {xy zy xz} {
    check_view_colour $shot $key [hex_colour $prefs_col_background]
}
check_view_colour $shot xyz [hex_colour $prefs_col_3dbackground]

set prefs_col_background 0x336699
set prefs_col_3dbackground 0x996633
mark_frames
zorv redraw_all
wait_for_frames {xy zy xz xyz} "redraw_all after new colours"
set shot [screenshot]
foreach key {xy zy xz} {
    check_view_colour $shot $key #336699
}
check_view_colour $shot xyz #996633
test_done
