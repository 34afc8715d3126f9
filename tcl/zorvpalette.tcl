# The palette strip, one button per material in index order, with a button
# that adds a material, and the colour editor of one material.

# current: the material a click last chose (sunken in the strip); count: how
# many buttons the strip has; row and width: a button's size, the same for
# every one; fit: the pending fit of the strip to its buttons.
array set Palette {current 1 count 0 row 0 width 0 fit {} parts {diffuse ambient emissive specular}}

# Every palette command goes through here.
proc palette_run {args} {
    return [util_run {*}$args]
}

# The strip is a canvas holding each button as a window at its index's row:
# the canvas maps only the buttons in view, so however many materials there
# are the screen gets a few dozen windows and no geometry manager's limit on
# rows is met. A scrollbar (and the mouse wheel over the strip) reaches them
# all, and the button that adds one stays below it.
proc palette_build {parent} {
    set f [frame $parent.palette]
    button $f.add -text + -borderwidth 1 -pady 0 -command palette_new
    balloon_help $f.add "new material: a copy of the current one"
    canvas $f.view -highlightthickness 0 -borderwidth 0 -width 1 -yscrollcommand [list $f.ys set]
    scrollbar $f.ys -command [list $f.view yview]
    pack $f.add -side bottom -fill x
    pack $f.view -side left -fill y -expand 1
    bind $f.view <Configure> palette_fit
    palette_bind_wheel $f.view
    return $f
}

proc palette_button {index} {
    return .main.palette.view.c$index
}

# The strip's buttons come in bursts (an import may bring thousands): the
# strip is fitted to them once the burst is over.
proc palette_fit_later {} {
    if {$::Palette(fit) eq ""} {
        set ::Palette(fit) [after idle palette_fit]
    }
}

# The canvas is as wide as a button and scrolls over every row; the
# scrollbar shows while the rows are taller than the room they have.
proc palette_fit {} {
    after cancel $::Palette(fit)
    set ::Palette(fit) {}
    set f .main.palette
    set height [expr {$::Palette(count) * $::Palette(row)}]
    set width [expr {max(1, $::Palette(width))}]
    $f.view configure -width $width -scrollregion [list 0 0 $width $height]
    if {$height > [winfo height $f.view] && [winfo height $f.view] > 1} {
        if {![winfo ismapped $f.ys]} {
            pack $f.ys -side right -fill y -before $f.view
        }
    } elseif {[winfo manager $f.ys] ne ""} {
        pack forget $f.ys
        $f.view yview moveto 0
    }
}

# The strip's bindings sit on tags, not on each button: the palette only
# grows, and thousands of buttons with bindings of their own would each cost
# Tk a search through every binding when they go (see balloon_help).
bind PaletteWheel <Button-4> {.main.palette.view yview scroll -1 units}
bind PaletteWheel <Button-5> {.main.palette.view yview scroll 1 units}
bind PaletteWheel <MouseWheel> {.main.palette.view yview scroll [expr {%D > 0 ? -1 : 1}] units}
bind PaletteButton <ButtonRelease-3> {palette_edit [palette_button_index %W]}

proc palette_bind_wheel {w} {
    bindtags $w [linsert [bindtags $w] 1 PaletteWheel]
}

proc palette_button_index {b} {
    return [string range $b [string length [palette_button ""]] end]
}

proc palette_current {} {
    return $::Palette(current)
}

# A click gives the selection this material; the right button edits it.
proc add_palette_button {colour index} {
    set b [palette_button $index]
    if {![winfo exists $b]} {
        palette_make_button $b $index
    }
    $b configure -background $colour -activebackground $colour -command [list palette_use $index]
    palette_show_relief $index
}

proc palette_make_button {b index} {
    set view .main.palette.view
    button $b -width 1 -height 1 -relief raised -borderwidth 1 -highlightthickness 0
    if {$::Palette(row) == 0} {
        set ::Palette(row) [winfo reqheight $b]
        set ::Palette(width) [winfo reqwidth $b]
    }
    $view create window 0 [expr {$index * $::Palette(row)}] -anchor nw -window $b
    bindtags $b [linsert [bindtags $b] 1 PaletteButton]
    palette_bind_wheel $b
    balloon_help $b "material $index"
    set ::Palette(count) [expr {max($::Palette(count), $index + 1)}]
    palette_fit_later
}

proc palette_show_relief {index} {
    set b [palette_button $index]
    if {[winfo exists $b]} {
        $b configure -relief [expr {$index == $::Palette(current) ? "sunken" : "raised"}]
    }
}

proc palette_choose {index} {
    set old $::Palette(current)
    set ::Palette(current) $index
    palette_show_relief $old
    palette_show_relief $index
}

proc palette_use {index} {
    palette_choose $index
    palette_run set_col $index
}

proc palette_edit {index} {
    palette_choose $index
    palette_run edit_palette_entry $index
}

proc palette_edit_current {} {
    palette_edit $::Palette(current)
}

# The new material is a copy of the current one; it becomes current and
# opens in the editor.
proc palette_new {} {
    set count $::Palette(count)
    palette_run new_palette_entry $::Palette(current)
    if {$::Palette(count) > $count} {
        palette_see [expr {$::Palette(count) - 1}]
        palette_edit [expr {$::Palette(count) - 1}]
    }
}

# Scrolls the strip so that a material's button shows.
proc palette_see {index} {
    set view .main.palette.view
    update idletasks
    set height [expr {$::Palette(count) * $::Palette(row)}]
    if {![winfo exists [palette_button $index]] || $height <= 0} {
        return
    }
    lassign [$view yview] top bottom
    set y [expr {$index * $::Palette(row)}]
    set below [expr {$y + $::Palette(row)}]
    if {$y < $top * $height} {
        $view yview moveto [expr {double($y) / $height}]
    } elseif {$below > $bottom * $height} {
        $view yview moveto [expr {double($below) / $height - ($bottom - $top)}]
    }
}

# ---- the colour editor ----

# The fields of the material being edited.
array set Colour {index 0 diffuse #ffffff ambient #333333 emissive #000000 specular #808080
    shininess 10 transparency 0}
trace add variable Colour write colour_changed

# "#rrggbb" as three numbers from 0 to 1, and back.
proc colour_components {hex} {
    scan $hex #%2x%2x%2x r g b
    return [list [expr {$r / 255.0}] [expr {$g / 255.0}] [expr {$b / 255.0}]]
}

proc colour_hex {r g b} {
    set parts {}
    foreach c [list $r $g $b] {
        lappend parts [expr {max(0, min(255, round($c * 255)))}]
    }
    return [format #%02x%02x%02x {*}$parts]
}

proc colour_is_hex {text} {
    return [regexp {^#[0-9a-fA-F]{6}$} $text]
}

# The core asks to edit material index with its fourteen values: diffuse,
# ambient, emissive and specular colours, shininess and transparency.
proc edit_colour_ui {index args} {
    lassign $args dr dg db ar ag ab er eg eb sr sg sb shininess transparency
    array set ::Colour [list index $index diffuse [colour_hex $dr $dg $db] \
        ambient [colour_hex $ar $ag $ab] emissive [colour_hex $er $eg $eb] \
        specular [colour_hex $sr $sg $sb] shininess $shininess transparency $transparency]
    util_open_dialog .colour colour_build_editor [list wm title .colour "Material $index"]
}

proc colour_build_editor {w} {
    toplevel $w
    foreach part $::Palette(parts) {
        set f [frame $w.$part]
        label $f.name -text [string totitle $part] -width 12 -anchor w
        button $f.swatch -width 4 -command [list colour_choose $part]
        entry $f.hex -textvariable Colour($part) -width 8
        pack $f.name $f.swatch $f.hex -side left -padx 2
        pack $f -fill x -pady 1 -padx 4
        colour_show_swatch $part
    }
    foreach {part to step} {shininess 128 1 transparency 1 0.05} {
        set f [frame $w.$part]
        label $f.name -text [string totitle $part] -width 12 -anchor w
        spinbox $f.value -from 0 -to $to -increment $step -width 8 -textvariable Colour($part)
        pack $f.name $f.value -side left -padx 2
        pack $f -fill x -pady 1 -padx 4
    }
    frame $w.buttons
    foreach {name label command} {ok OK colour_ok apply Apply colour_apply close Close colour_close} {
        button $w.buttons.$name -text $label -width 6 -command $command
        pack $w.buttons.$name -side left -padx 4 -pady 4
    }
    pack $w.buttons
    wm protocol $w WM_DELETE_WINDOW colour_close
}

# The swatches follow their fields as they are typed or chosen.
proc colour_changed {name element op} {
    if {$element in $::Palette(parts)} {
        colour_show_swatch $element
    }
}

proc colour_show_swatch {part} {
    set swatch .colour.$part.swatch
    if {[winfo exists $swatch] && [colour_is_hex $::Colour($part)]} {
        $swatch configure -background $::Colour($part) -activebackground $::Colour($part)
    }
}

proc colour_choose {part} {
    set initial [expr {[colour_is_hex $::Colour($part)] ? $::Colour($part) : "#ffffff"}]
    set chosen [tk_chooseColor -initialcolor $initial -parent .colour -title [string totitle $part]]
    if {$chosen ne ""} {
        set ::Colour($part) $chosen
    }
}

# The editor's fields as the fourteen numbers set_palette_entry takes, or an
# error naming the field that is wrong.
proc colour_values {} {
    set values {}
    foreach part $::Palette(parts) {
        if {![colour_is_hex $::Colour($part)]} {
            error "$part must be a colour like #ff8000"
        }
        lappend values {*}[colour_components $::Colour($part)]
    }
    foreach {part to} {shininess 128 transparency 1} {
        set value [string trim $::Colour($part)]
        if {![string is double -strict $value] || $value < 0 || $value > $to} {
            error "$part must be a number from 0 to $to"
        }
        lappend values $value
    }
    return $values
}

# Sends the material to the core and shows the new colour on its button;
# answers 1, or 0 with a message when a field is wrong.
proc colour_apply {} {
    if {[catch colour_values values]} {
        tk_messageBox -parent .colour -icon error -title "ZORV material" -message $values
        return 0
    }
    palette_run set_palette_entry $::Colour(index) {*}$values
    add_palette_button [string tolower $::Colour(diffuse)] $::Colour(index)
    return 1
}

proc colour_ok {} {
    if {[colour_apply]} {
        colour_close
    }
}

proc colour_close {} {
    wm withdraw .colour
}
