# The palette strip, one button per material in index order, and the colour
# editor of one material.

proc palette_build {parent} {
    frame $parent.palette
    return $parent.palette
}

# A click gives the selection this material; the right button edits it.
proc add_palette_button {colour index} {
    set b .main.palette.c$index
    if {![winfo exists $b]} {
        button $b -width 1 -height 1 -relief raised -borderwidth 1 -highlightthickness 0
        grid $b -row [expr {$index % 20}] -column [expr {$index / 20}] -sticky nsew
        bind $b <ButtonRelease-3> [list palette_edit $index]
        balloon_help $b "material $index"
    }
    $b configure -background $colour -activebackground $colour -command [list palette_use $index]
}

proc palette_use {index} {
    zorv set_col $index
}

proc palette_edit {index} {
    zorv edit_palette_entry $index
}

proc palette_apply {index} {
    set values {}
    foreach part {diffuse ambient emissive specular} {
        lappend values {*}[colour_components $::Colour($part)]
    }
    lappend values $::Colour(shininess) $::Colour(transparency)
    zorv set_palette_entry $index {*}$values
}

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

# The core asks to edit material index with its fourteen values: diffuse,
# ambient, emissive and specular colours, shininess and transparency.
proc edit_colour_ui {index args} {
    lassign $args dr dg db ar ag ab er eg eb sr sg sb shininess transparency
    array set ::Colour [list index $index diffuse [colour_hex $dr $dg $db] \
        ambient [colour_hex $ar $ag $ab] emissive [colour_hex $er $eg $eb] \
        specular [colour_hex $sr $sg $sb] shininess $shininess transparency $transparency]
    set w .colour
    if {![winfo exists $w]} {
        colour_build_editor $w
    }
    wm title $w "Material $index"
    foreach part {diffuse ambient emissive specular} {
        $w.$part.swatch configure -background $::Colour($part)
    }
    wm deiconify $w
    raise $w
}

proc colour_build_editor {w} {
    toplevel $w
    foreach part {diffuse ambient emissive specular} {
        frame $w.$part
        label $w.$part.name -text [string totitle $part] -width 10 -anchor w
        button $w.$part.swatch -width 4 -command [list colour_choose $part]
        pack $w.$part.name $w.$part.swatch -side left -padx 2
        pack $w.$part -fill x -pady 1
    }
    foreach {part to} {shininess 128 transparency 1} {
        scale $w.$part -label [string totitle $part] -orient horizontal -from 0 -to $to \
            -resolution [expr {$to / 100.0}] -variable Colour($part)
        pack $w.$part -fill x
    }
    frame $w.buttons
    button $w.buttons.apply -text Apply -command {palette_apply $Colour(index)}
    button $w.buttons.close -text Close -command [list wm withdraw $w]
    pack $w.buttons.apply $w.buttons.close -side left -padx 4 -pady 4
    pack $w.buttons
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
}

proc colour_choose {part} {
    set chosen [tk_chooseColor -initialcolor $::Colour($part) -parent .colour -title [string totitle $part]]
    if {$chosen ne ""} {
        set ::Colour($part) $chosen
        .colour.$part.swatch configure -background $chosen
    }
}
