# Textures and background images from the interface: a texture added by file
# name and chosen from the Object > Texture menu colours a box in the 3D view,
# goes with Undo and comes back with Redo, and survives saving and loading the
# model; the texture window shows it; a background image loaded into the
# front view shows behind the grid and goes again when cleared. Waits poll for what they check, with a deadline (the
# harness's wait_for).

# A width x height 24-bit BMP of one colour.
proc write_bmp {name width height r g b} {
    set pad [expr {$width % 4}]
    set row [string repeat [binary format ccc $b $g $r] $width][string repeat \0 $pad]
    set pixels [string repeat $row $height]
    set size [expr {54 + [string length $pixels]}]
    set header [binary format a2iiiiiissiiiiii BM $size 0 54 40 $width $height 1 24 0 0 0 0 0 0]
    set f [open $name wb]
    puts -nonewline $f $header$pixels
    close $f
}

proc pixel {image widget x y} {
    return [$image get [expr {[winfo rootx $widget] + $x}] [expr {[winfo rooty $widget] + $y}]]
}

# Red is the strongest colour by far at the middle of a view (the 3D view
# unless another is named).
proc red_in_3d {{key xyz}} {
    set w $::ToglWinName($key)
    set shot [screenshot]
    lassign [pixel $shot $w [expr {[winfo width $w] / 2 + 3}] [expr {[winfo height $w] / 2 + 3}]] r g b
    image delete $shot
    return [expr {$r > 60 && $r > 3 * $g && $r > 3 * $b}]
}

settle
record_sent
write_bmp red.bmp 8 8 255 0 0
write_bmp blue.bmp 64 64 0 0 255

.mbar.create.menu invoke Box
set tex .mbar.object.menu.texture
$tex invoke "Add texture by file name..."
set Ask(value,.textureadd) red.bmp
.textureadd.buttons.ok invoke
check {[llength [sent_named add_new_texture]] == 1} "the dialog sends add_new_texture"
# The core lists the new texture in the menu; choosing it puts it on the box.
check_equal [$tex entrycget end -label] red.bmp "the texture menu lists the texture"
set box_step $UI(undo)
$tex invoke end
check_equal [lindex [sent_named set_texture] 0] {set_texture 0} "the menu entry sets texture 0"
.mbar.view.menu invoke "Reset views"
.mbar.view.menu invoke "Fit model"
wait_for {[red_in_3d]} "the red texture on the box in the 3D view"
foreach key {xy zy xz} {
    wait_for {[red_in_3d $key]} "the red texture on the box in view $key"
}

# Setting the texture is one undo step: Edit > Undo takes it off and leaves
# the box's own step, Redo puts it back; the title marks the change.
check {$box_step ne ""} "making the box is an undo step"
check_equal $UI(undo) "set texture" "the texture is the last undo step"
check {[string match "* \\*" [wm title .]]} "the title marks the model changed"
.mbar.edit.menu invoke 0
wait_for {![red_in_3d]} "the box without its texture after Undo"
check_equal $UI(undo) $box_step "the step before the texture is still there"
.mbar.edit.menu invoke 1
wait_for {[red_in_3d]} "the texture back on the box after Redo"

# Textures off in the 3D view: the box is drawn without it.
.mbar.view.menu invoke "Textures in the 3D view"
check_equal $prefs_view3dtextures 0 "the menu turns 3D textures off"
wait_for {![red_in_3d]} "the box without its texture"
.mbar.view.menu invoke "Textures in the 3D view"
wait_for {[red_in_3d]} "the texture back on the box"

# The texture window shows texture 0 at its own size in its top-left corner.
$tex invoke "Show texture..."
set Texview(number) 0
.texview.top.show invoke
wait_for {[lindex [pixel [screenshot] .texview.gl 3 3] 0] == 255} "the texture window showing red"
check {[llength [sent_named window_draw_texture]] >= 1} "the window draws with window_draw_texture"
wm withdraw .texview

# Saved and loaded again, the model keeps its texture line and its texture.
zorv save_zv textured.zv
set f [open textured.zv]
set text [read $f]
close $f
check {[string first "texture \"red.bmp\"" $text] >= 0} "the saved model names its texture"
zorv clear_all
zorv load_file textured.zv
.mbar.view.menu invoke "Fit model"
wait_for {[red_in_3d]} "the loaded model's box with its texture"

# A background image in the front view, behind the grid, and cleared again.
zorv clear_all
.mbar.view.menu invoke "Reset views"
set front $ToglWinName(xy)
set origin [list [expr {[winfo width $front] / 2}] [expr {[winfo height $front] / 2}]]
proc front_at_origin {dx dy} {
    lassign $::origin x y
    set shot [screenshot]
    set c [format #%02x%02x%02x {*}[pixel $shot $::ToglWinName(xy) [expr {$x + $dx}] [expr {$y + $dy}]]]
    image delete $shot
    return $c
}
.mbar.view.menu.background invoke "Load by file name..."
set Background(name) blue.bmp
set Background(view) 0
.background.buttons.load invoke
check_equal [lindex [sent_named load_background_image] 0] {load_background_image blue.bmp 0} "the dialog loads into view 0"
wait_for {[front_at_origin 7 9] eq "#0000ff"} "the blue background around the origin of the front view"
check {[front_at_origin 60 60] ne "#0000ff"} "the background image ends at its own size"
check_equal [front_at_origin 0 9] [hex_colour $prefs_col_axis] "the grid's axis is drawn over the image"
.mbar.view.menu.background invoke "Clear the front view"
wait_for {[front_at_origin 7 9] ne "#0000ff"} "the background image cleared"
wm withdraw .background
screenshot
test_done
