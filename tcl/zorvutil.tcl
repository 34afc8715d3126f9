# Small helpers shared by the other scripts: running a command with its
# answer shown, checking typed numbers, work put off until the program is
# idle, balloon help, a text window, dialogs (placed over the main window,
# closed by Escape) and labels that mark a cut text with an ellipsis.

# Runs a zorv command and puts a non-empty answer on the status line.
proc util_run {args} {
    set answer [zorv {*}$args]
    if {$answer ne ""} {
        display_message $answer
    }
    return $answer
}

# A number the core reads as the same finite float: decimal notation only
# (no hexadecimal, no octal reading of leading zeros, no Inf or NaN).
proc util_is_number {text} {
    if {![regexp {^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?$} $text]} {
        return 0
    }
    scan $text %g value
    return [expr {abs($value) <= 3.4028234e38}]
}

# A whole number from min to max in plain decimal, read as the core reads
# its integer arguments (a leading zero is not octal, 0x is not hexadecimal).
proc util_is_integer {text min max} {
    if {![regexp {^[-+]?0*[0-9]{1,9}$} $text]} {
        return 0
    }
    scan $text %d value
    return [expr {$value >= $min && $value <= $max}]
}

# The value a typed field stands for: kind int (a whole number) or double
# (a number), within min and max when they are given. Answers the number
# (whole numbers without leading zeros, which Tcl would read as octal), or
# an error saying what the field must hold: "a whole number from 1 to 99".
proc util_field_value {kind text {min ""} {max ""}} {
    set text [string trim $text]
    set wanted [expr {$kind eq "int" ? "a whole number" : "a number"}]
    if {$min ne "" && $max ne ""} {
        append wanted " from $min to $max"
    }
    if {$kind eq "int"} {
        set ok [util_is_integer $text [expr {$min eq "" ? -999999999 : $min}] \
            [expr {$max eq "" ? 999999999 : $max}]]
    } else {
        set ok [expr {[util_is_number $text] && ($min eq "" || [scan $text %g] >= $min)
            && ($max eq "" || [scan $text %g] <= $max)}]
    }
    if {!$ok} {
        error $wanted
    }
    return [scan $text [expr {$kind eq "int" ? "%d" : "%g"}]]
}

# Runs a command once the program is idle, however often it was asked for
# before then: windows that follow the model refresh once per change.
proc util_when_idle {command} {
    if {![info exists ::Idle($command)]} {
        set ::Idle($command) [after idle [list util_idle_run $command]]
    }
}

proc util_idle_run {command} {
    unset ::Idle($command)
    uplevel #0 $command
}

# A read-only, scrollable window holding text.
proc util_text_window {w title text} {
    util_open_dialog $w util_text_window_build [list util_text_window_fill $w $title $text]
}

proc util_text_window_build {w} {
    toplevel $w
    wm protocol $w WM_DELETE_WINDOW [list destroy $w]
    text $w.text -width 80 -height 30 -wrap none -yscrollcommand [list $w.ys set]
    scrollbar $w.ys -command [list $w.text yview]
    button $w.close -text Close -command [list destroy $w]
    grid $w.text $w.ys -sticky nsew
    grid $w.close - -pady 4
    grid rowconfigure $w 0 -weight 1
    grid columnconfigure $w 0 -weight 1
}

proc util_text_window_fill {w title text} {
    wm title $w $title
    $w.text configure -state normal
    $w.text delete 1.0 end
    $w.text insert end $text
    $w.text configure -state disabled
}

# A menu of the menu bar: its button and the menu, named $mbar.$name and
# $mbar.$name.menu. Answers the menu.
proc util_menubar_menu {mbar name label {side left}} {
    menubutton $mbar.$name -text $label -menu $mbar.$name.menu -underline 0
    menu $mbar.$name.menu -tearoff 0
    pack $mbar.$name -side $side
    return $mbar.$name.menu
}

# Adds menu entries from rows {label action help} ("-" is a separator); an
# entry runs the command prefix followed by the action's words.
proc util_menu_entries {m prefix rows} {
    foreach row $rows {
        if {$row eq "-"} {
            $m add separator
            continue
        }
        lassign $row label action help
        $m add command -label $label -command [list {*}$prefix {*}$action]
        menu_help $m $label $help
    }
}

# A small sunken field of the status area showing a variable.
proc util_status_field {w variable width help} {
    label $w -textvariable $variable -width $width -relief sunken -anchor w
    balloon_help $w $help
    return $w
}

# Shows a dialog window, built on first use, after refreshing its contents.
# A new dialog opens over the middle of the main window and closes on
# Escape as its window's close button does.
proc util_open_dialog {w build refresh} {
    set new [expr {![winfo exists $w]}]
    if {$new} {
        {*}$build $w
        util_dialog_keys $w
        wm withdraw $w
    }
    {*}$refresh
    if {$new} {
        util_place_over_main $w
    }
    wm deiconify $w
    raise $w
}

# Says why a dialog refused what was typed: on the status line, and in the
# dialog's own message line when it has one.
# One labelled entry per field of a dialog, a row each from the row after
# `row`: `fields` is a flat list of name, label and one more word per field
# (its kind or range, unused here); `variable` names each entry's variable,
# with %s for the field's name. Answers the last row used.
proc util_entry_rows {w fields variable row {width 12}} {
    foreach {name label extra} $fields {
        label $w.l$name -text $label -anchor w
        entry $w.v$name -textvariable [format $variable $name] -width $width
        grid $w.l$name $w.v$name -row [incr row] -sticky ew -padx 4 -pady 1
    }
    return $row
}

proc util_dialog_message {w text} {
    display_message $text
    if {[winfo exists $w.message]} {
        $w.message configure -text $text
    }
}

# Escape does what closing the window does (the dialog's Cancel or Close).
proc util_dialog_keys {w} {
    bind $w <Escape> [list util_dialog_cancel $w]
}

proc util_dialog_cancel {w} {
    if {![winfo exists $w]} {
        return
    }
    set close [wm protocol $w WM_DELETE_WINDOW]
    if {$close eq ""} {
        wm withdraw $w
    } else {
        uplevel #0 $close
    }
}

# Asks for one value in a small dialog. OK (or Return) closes it and runs
# the command prefix with the value as one more word; Cancel (or Escape)
# only closes it. The dialog is made once per path and kept.
proc util_ask {w title prompt initial command} {
    set ::Ask(value,$w) $initial
    set ::Ask(command,$w) $command
    if {![winfo exists $w]} {
        util_ask_build $w
    }
    wm title $w $title
    $w.prompt configure -text $prompt
    wm deiconify $w
    raise $w
    focus $w.entry
    $w.entry selection range 0 end
}

proc util_ask_build {w} {
    toplevel $w
    label $w.prompt -anchor w
    entry $w.entry -textvariable Ask(value,$w) -width 30
    frame $w.buttons
    button $w.buttons.ok -text OK -width 8 -command [list util_ask_done $w 1]
    button $w.buttons.cancel -text Cancel -width 8 -command [list util_ask_done $w 0]
    pack $w.buttons.ok $w.buttons.cancel -side left -padx 4 -pady 4
    pack $w.prompt -fill x -padx 8 -pady {8 2}
    pack $w.entry -fill x -padx 8
    pack $w.buttons
    bind $w.entry <Return> [list util_ask_done $w 1]
    wm protocol $w WM_DELETE_WINDOW [list util_ask_done $w 0]
    util_dialog_keys $w
    wm withdraw $w
    util_place_over_main $w
}

proc util_ask_done {w ok} {
    wm withdraw $w
    if {$ok} {
        {*}$::Ask(command,$w) $::Ask(value,$w)
    }
}

# Places a dialog over the middle of the main window, on the screen.
proc util_place_over_main {w} {
    update idletasks
    set x [expr {[winfo rootx .] + ([winfo width .] - [winfo reqwidth $w]) / 2}]
    set y [expr {[winfo rooty .] + ([winfo height .] - [winfo reqheight $w]) / 2}]
    set x [expr {max(0, min($x, [winfo screenwidth $w] - [winfo reqwidth $w]))}]
    set y [expr {max(0, min($y, [winfo screenheight $w] - [winfo reqheight $w]))}]
    wm geometry $w +$x+$y
}

# ---- labels too narrow for their text ----

# A label whose text may be longer than the room it gets: where the text is
# cut, an ellipsis at its right edge says so. The text itself stays whole.
# Call util_elide_check after the text changes.
proc util_elide_label {w} {
    label $w.more -text \u2026 -padx 1 -pady 0 -borderwidth 0 -highlightthickness 0 -font [$w cget -font]
    bind $w <Configure> [list util_elide_check $w]
}

proc util_elide_check {w} {
    if {![winfo exists $w.more]} {
        return
    }
    set edge [expr {[$w cget -borderwidth] + [$w cget -highlightthickness]}]
    set room [expr {[winfo width $w] - 2 * ($edge + [$w cget -padx])}]
    if {[winfo width $w] > 1 && [font measure [$w cget -font] [$w cget -text]] > $room} {
        $w.more configure -background [$w cget -background] -foreground [$w cget -foreground]
        place $w.more -in $w -relx 1 -x -$edge -rely 0.5 -anchor e
    } else {
        place forget $w.more
    }
}

# Balloon help: the text shows under the pointer after a short rest, when
# the balloon_help setting is on.
array set Balloon {delay 700 after {}}

# The bindings sit on a tag of their own, not on each window: Tk looks
# through every binding there is for each window it destroys that has
# bindings of its own, so thousands of such windows take minutes to go.
bind Balloon <Enter> {balloon_schedule %W}
bind Balloon <Leave> balloon_hide
bind Balloon <ButtonPress> balloon_hide

proc balloon_help {w text} {
    set ::Balloon(text,$w) $text
    set tags [bindtags $w]
    if {"Balloon" ni $tags} {
        bindtags $w [linsert $tags 1 Balloon]
    }
}

proc balloon_schedule {w} {
    balloon_hide
    if {[info exists ::prefs_balloon_help] && !$::prefs_balloon_help} {
        return
    }
    set ::Balloon(after) [after $::Balloon(delay) [list balloon_show $w]]
}

# A balloon whose text is asked for when it shows: the command's answer
# (none when it is empty).
proc balloon_help_from {w command} {
    balloon_help $w ""
    set ::Balloon(command,$w) $command
}

proc balloon_text {w} {
    if {[info exists ::Balloon(command,$w)]} {
        return [uplevel #0 $::Balloon(command,$w)]
    }
    return $::Balloon(text,$w)
}

# The balloon goes below and right of the pointer, or wherever else it
# stays whole on the screen: above the pointer near the bottom, to the left
# near the right edge.
proc balloon_show {w} {
    if {![winfo exists $w] || ![info exists ::Balloon(text,$w)]} {
        return
    }
    set text [balloon_text $w]
    if {$text eq ""} {
        return
    }
    set b .balloon
    if {![winfo exists $b]} {
        toplevel $b -background black
        wm overrideredirect $b 1
        wm withdraw $b
        label $b.text -background lightyellow -justify left
        pack $b.text -padx 1 -pady 1
    }
    $b.text configure -text $text -wraplength [expr {min(480, [winfo screenwidth $w] - 8)}]
    update idletasks
    set width [winfo reqwidth $b]
    set height [winfo reqheight $b]
    set px [winfo pointerx $w]
    set py [winfo pointery $w]
    set x [expr {$px + 12}]
    set y [expr {$py + 16}]
    if {$y + $height > [winfo screenheight $w]} {
        set y [expr {$py - 8 - $height}]
    }
    set x [expr {max(0, min($x, [winfo screenwidth $w] - $width))}]
    set y [expr {max(0, min($y, [winfo screenheight $w] - $height))}]
    wm geometry $b +$x+$y
    wm deiconify $b
    raise $b
}

proc balloon_hide {} {
    after cancel $::Balloon(after)
    if {[winfo exists .balloon]} {
        wm withdraw .balloon
    }
}

# Help texts of menu entries go to the status line while the entry is active.
proc menu_help {menu label text} {
    set ::MenuHelp($menu,$label) $text
    bind $menu <<MenuSelect>> [list menu_show_help %W]
}

proc menu_show_help {menu} {
    set index [$menu index active]
    if {$index eq "none" || [$menu type $index] ni {command checkbutton radiobutton cascade}} {
        return
    }
    set key $menu,[$menu entrycget $index -label]
    if {[info exists ::MenuHelp($key)]} {
        status_hint $::MenuHelp($key)
    }
}
