# The Surface, Vertex and Object menus' edits: entries run their commands,
# and the dialogs check what is typed before anything is sent or set.
settle
record_sent

.mbar.create.menu invoke Box
zorv set_select_mode 2
zorv select_all
.mbar.surface.menu invoke Spline
check_equal $UI(undo) spline "Surface > Spline splines the selected surfaces"
.mbar.surface.menu.type invoke Line
check_equal [lindex [sent_named set_surface_type] end] {set_surface_type 2} "Surface > Type > Line"
palette_choose 3
.mbar.surface.menu invoke "Current material"
check_equal [lindex [sent_named set_col] end] {set_col 3} "the palette's current material is set"

# Snap together by distance asks for the distance, offering the setting.
zorv set_select_mode 3
zorv select_all
.mbar.vertex.menu invoke "Snap together by distance..."
update
check_equal $Ask(value,.asksnap) $prefs_snap_together_distance "the setting is offered"
set Ask(value,.asksnap) far
.asksnap.buttons.ok invoke
check_equal [sent_named snaptogetherdistance] {} "a distance that is no number is not sent"
check_equal $UI(message) "Snap together by distance: the distance must be a number from 0 to 3.4e38, not \"far\"" "and said so"
.mbar.vertex.menu invoke "Snap together by distance..."
set Ask(value,.asksnap) 0.25
.asksnap.buttons.ok invoke
check_equal [sent_named snaptogetherdistance] {{snaptogetherdistance 0.25}} "the distance is sent"
check {$prefs_snap_together_distance == 0.25} "and kept as the setting"
check_equal $UI(undo) "snap together by distance" "one undo step"

# The revolve settings change nothing until every field holds a valid value.
.mbar.object.menu.revolve invoke "Revolve settings..."
update
check_equal [list $Revolve(value,revolve_degs) $Revolve(value,revolve_segments)] \
    [list $prefs_revolve_degs $prefs_revolve_segments] "the settings are shown"
set Revolve(value,revolve_degs) 90
set Revolve(value,revolve_segments) 0
.revolve.buttons.ok invoke
check_equal $prefs_revolve_degs 360 "no setting changes while one field is wrong"
check {[winfo ismapped .revolve]} "the dialog stays open"
set Revolve(value,revolve_segments) 6
set Revolve(value,revolve_offset) 1.5
.revolve.buttons.ok invoke
check_equal [list $prefs_revolve_degs $prefs_revolve_segments] {90 6} "both settings are set"
check {$prefs_revolve_offset == 1.5} "the offset too"

.mbar.object.menu.mirror_geometry invoke "On the -X side"
check_equal [sent_named object_mirror] {{object_mirror 3}} "Object > Mirror geometry > On the -X side"
.mbar.object.menu.revolve invoke "About Z"
check_equal [sent_named revolve] {{revolve 2}} "Object > Revolve > About Z"

# Explode asks for the distance.
zorv set_select_mode 0
zorv select_all
.mbar.object.menu invoke Explode...
set Ask(value,.askexplode) "1 2"
.askexplode.buttons.ok invoke
check_equal [sent_named object_explode] {} "a distance that is no number is not sent"
.mbar.object.menu invoke Explode...
set Ask(value,.askexplode) 0.5
.askexplode.buttons.ok invoke
check_equal [sent_named object_explode] {{object_explode 0.5}} "the distance is sent"
check_equal $UI(undo) explode "one undo step"

# Texture settings of the selected objects.
.mbar.object.menu.texture invoke "Texture settings..."
update
set Texture(rx) 2
set Texture(ry) two
.texture.buttons.apply invoke
check_equal [sent_named set_texture_repeats] {} "a repeat that is no number is not sent"
set Texture(ry) 3
.texture.buttons.apply invoke
check_equal [sent_named set_texture_repeats] {{set_texture_repeats 2 3}} "the repeats are sent"
set Texture(rx) -2
.texture.buttons.apply invoke
check_equal [lindex [sent_named set_texture_repeats] end] {set_texture_repeats -2 3} \
    "a negative repeat, a mirrored texture, is sent"
set Texture(rx) 2
check_equal [lindex [sent_named set_texture_offsets] end] [list set_texture_offsets $Texture(ox) $Texture(oy)] \
    "with the offsets as they were shown"
.mbar.object.menu.texture invoke "No texture"
check_equal [lindex [sent_named set_no_texture] end] set_no_texture "Texture > No texture"
test_done
