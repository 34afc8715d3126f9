# The palette strip shows the core's materials in index order; the colour
# editor opens on a material with the core's values, and Apply changes the
# core's material and its button.
settle
set defaults {#000000 #ffffff #a04040 #ff0000 #ff7700 #ffff00 #00ff00 #458674
    #a0c0e0 #0000ff #82004b #ee80ee #444444 #888888 #cccccc}
check_equal $Palette(count) 15 "buttons in the strip"
# A button's place: its top in the strip, scrolled or not.
proc strip_y {index} {
    return [expr {int([.main.palette.view canvasy [winfo y [palette_button $index]]])}]
}
set i 0
set height [winfo height [palette_button 0]]
foreach colour $defaults {
    set b [palette_button $i]
    check_equal [$b cget -background] $colour "colour of button $i"
    check_equal [strip_y $i] [expr {$i * $height}] "place of button $i"
    incr i
}

# The right button opens the editor with the material's values.
event generate [palette_button 3] <ButtonRelease-3>
wait_shown .colour "the right button to open the colour editor"
check_equal [wm title .colour] "Material 3" "editor title"
foreach {part colour} {diffuse #ff0000 ambient #333333 emissive #000000 specular #808080} {
    check_equal $Colour($part) $colour "$part of material 3"
}
check {$Colour(shininess) == 10 && $Colour(transparency) == 0} "shininess and transparency of material 3"

# Typing a colour shows it on the swatch; Apply gives it to the core and
# to the palette button.
.colour.diffuse.hex delete 0 end
.colour.diffuse.hex insert 0 #123456
check_equal [.colour.diffuse.swatch cget -background] #123456 "the swatch follows the field"
.colour.shininess.value delete 0 end
.colour.shininess.value insert 0 40
.colour.buttons.apply invoke
check_equal [[palette_button 3] cget -background] #123456 "button 3 after Apply"
settle
check_equal [widget_colour [screenshot] [palette_button 3] 0.5 0.5] #123456 "button 3 on screen"

# The core now holds the new material: asked to edit it, it sends it back.
proc capture_colour_ui {args} {
    set ::sent $args
}
rename edit_colour_ui real_edit_colour_ui
rename capture_colour_ui edit_colour_ui
zorv edit_palette_entry 3
rename edit_colour_ui capture_colour_ui
rename real_edit_colour_ui edit_colour_ui
check_equal [lindex $sent 0] 3 "index the core sends"
check_equal [colour_hex {*}[lrange $sent 1 3]] #123456 "diffuse colour in the core"
check_equal [colour_hex {*}[lrange $sent 4 6]] #333333 "ambient colour in the core"
check {[lindex $sent 13] == 40} "shininess in the core"

# A field that is not a colour is refused: nothing reaches the core.
set Colour(diffuse) red
set box [answering ok {set applied [colour_apply]} "Apply with a colour that is not #rrggbb"]
check {!$applied} "Apply refuses a colour that is not #rrggbb"
check_equal $box "diffuse must be a colour like #ff8000" "the message box names the field"
check_equal [[palette_button 3] cget -background] #123456 "button 3 after a refused Apply"

# The Object menu edits the current material.
palette_choose 5
.mbar.object.menu invoke "Edit current material..."
check_equal [list $Colour(index) $Colour(diffuse)] {5 #ffff00} "Object > Edit current material"
palette_choose 3

# A new material is a copy of the current one, with a button of its own,
# and opens in the editor.
.main.palette.add invoke
update
check_equal $Palette(count) 16 "buttons after adding a material"
check_equal [[palette_button 15] cget -background] #123456 "the new material copies material 3"
check_equal [strip_y 15] [expr {15 * $height}] "place of the new button"
check_equal $Colour(index) 15 "the editor shows the new material"
check_equal [palette_current] 15 "the new material is the current one"

# OK applies and closes.
set Colour(diffuse) #fedcba
.colour.buttons.ok invoke
check {![winfo ismapped .colour]} "OK closes the editor"
check_equal [[palette_button 15] cget -background] #fedcba "button 15 after OK"
check_equal [[palette_button 3] cget -background] #123456 "button 3 keeps its colour"
test_done
