# Background images behind the flat views from View > Background image,
# cleared again per view; a loaded texture shown in Object > Texture > Show
# a texture...; the 3D cursor in the model information.
settle
set folder $env(ZORV_TEST_FOLDER)
set blue [file join $folder blue.bmp]

# The colour a little right of and below a view's middle (off the axes),
# once every view has drawn.
proc view_colour {key} {
    set shot [drawn_screenshot]
    set w $::ToglWinName($key)
    set colour [widget_colour $shot $w 0.56 0.56]
    image delete $shot
    return $colour
}

set plain [view_colour zy]
set fsBox(answers) [list $blue]
.mbar.view.menu.background invoke "Load into the front view..."
settle
check_equal [view_colour xy] #0000ff "the picture shows behind the front view"
check_equal [view_colour zy] $plain "the side view keeps its background"

.mbar.view.menu.background invoke "Clear the front view"
settle
check_equal [view_colour xy] $plain "cleared, the front view shows its background again"

set fsBox(answers) [list $blue]
.mbar.view.menu.background invoke "Load into all flat views..."
settle
foreach key {xy zy xz} {
    check_equal [view_colour $key] #0000ff "the picture shows behind view $key"
}
.mbar.view.menu.background invoke "Clear all flat views"
settle
check_equal [view_colour xz] $plain "clearing all clears the plan view too"
view_background_named $blue
settle
check_equal [view_colour zy] #0000ff "a picture named by typing shows behind the flat views too"
.mbar.view.menu.background invoke "Clear all flat views"

# A texture shown by its number.
set id [texture_read_named $blue]
check {$id >= 0} "the texture is read: $id"
set Texture(preview) $id
.mbar.object.menu.texture invoke "Show a texture..."
settle
set shot [screenshot]
check_equal [widget_colour $shot .texview.togl 0.1 0.1] #0000ff "the texture fills its window"
image delete $shot
wm withdraw .texview

.mbar.file.menu invoke "Model information..."
settle
check {[string match "*3D cursor at 0 0 0*" [.info.text get 1.0 end]]} "the model information names the 3D cursor"
test_done
