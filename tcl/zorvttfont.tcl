# Text as geometry, from the Create menu: the TrueType text dialog (a font
# file, the text, one of four kinds, size, depth, bevel and detail) and the
# dialog that sets text from the font model the fontpath setting names.

# kinds: the letter the core reads for each kind, with its label. fields:
# the numbers of the dialog, each with its label and help; range,NAME: the
# smallest and largest a field takes (the size must be above 0: the core
# would make a text of no size, or of a negative size's absolute value). fonts: where a
# font to start with is looked for (the TrueType folder setting comes
# first). The font-file text's command also answers to its other name.
array set Ttfont {
    font "" text "" kind E size 1 depth 0.2 bevel 10 angle 45 detail 5
    kinds {S "Flat" O "Outline" E "Extruded" B "Bevelled"}
    fields {
        size "Size" "the height of an em, in model units (points)"
        depth "Depth" "how far extruded and bevelled text reaches back"
        bevel "Bevel (%)" "the bevel's size, in per cent of the depth"
        angle "Bevel angle" "the bevel's angle, in degrees"
        detail "Detail" "steps per curve of the outline: more is smoother"
    }
    fonts {
        /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
        /usr/share/fonts/dejavu/DejaVuSans.ttf
    }
    font_types {{ {TrueType fonts} {*.ttf *.TTF *.otf *.OTF} }}
    range,size {0.01 1000}
}
array set Textfont {commands {add_text create_text}}

# Every command of the two dialogs goes through here.
proc ttfont_run {args} {
    return [util_run {*}$args]
}

# The font to start with: DejaVu Sans from the TrueType folder setting, or
# where the system keeps it.
proc ttfont_default_font {} {
    set places $::Ttfont(fonts)
    if {[info exists ::prefs_ttfont_path] && $::prefs_ttfont_path ne ""} {
        set places [linsert $places 0 [file join $::prefs_ttfont_path DejaVuSans.ttf]]
    }
    foreach name $places {
        if {[file readable $name]} {
            return $name
        }
    }
    return ""
}

proc ttfont_open {} {
    if {$::Ttfont(font) eq ""} {
        set ::Ttfont(font) [ttfont_default_font]
    }
    util_open_dialog .ttfont ttfont_build {focus .ttfont.text}
}

proc ttfont_build {w} {
    toplevel $w
    wm title $w "Create text"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    frame $w.font
    label $w.font.label -text "Font:" -width 10 -anchor w
    entry $w.font.name -textvariable Ttfont(font) -width 40
    button $w.font.choose -text "Choose..." -command ttfont_choose_font
    pack $w.font.label -side left
    pack $w.font.name -side left -fill x -expand 1
    pack $w.font.choose -side left -padx 4
    balloon_help $w.font.name "the TrueType font file the text is shaped by"
    frame $w.textrow
    label $w.textrow.label -text "Text:" -width 10 -anchor w
    entry $w.text -textvariable Ttfont(text) -width 40
    pack $w.textrow.label -side left
    pack $w.text -in $w.textrow -side left -fill x -expand 1
    frame $w.kind
    foreach {letter label} $::Ttfont(kinds) {
        radiobutton $w.kind.[string tolower $letter] -text $label -variable Ttfont(kind) -value $letter
        pack $w.kind.[string tolower $letter] -side left -padx 4
    }
    frame $w.fields
    set row 0
    foreach {name label help} $::Ttfont(fields) {
        label $w.fields.l$name -text $label -anchor w
        entry $w.fields.$name -textvariable Ttfont($name) -width 10
        balloon_help $w.fields.$name $help
        grid $w.fields.l$name -row [expr {$row / 3}] -column [expr {2 * ($row % 3)}] -sticky w -padx 4 -pady 1
        grid $w.fields.$name -row [expr {$row / 3}] -column [expr {2 * ($row % 3) + 1}] -sticky w -padx 4
        incr row
    }
    frame $w.buttons
    button $w.buttons.create -text Create -width 8 -command ttfont_create
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.create $w.buttons.close -side left -padx 4 -pady 4
    pack $w.font $w.textrow -fill x -padx 8 -pady 2
    pack $w.kind $w.fields -padx 8 -pady 2
    pack $w.buttons
    bind $w.text <Return> ttfont_create
    bind $w <Escape> [list wm withdraw $w]
    util_place_over_main $w
}

proc ttfont_choose_font {} {
    if {$::Ttfont(font) ne "" && ![info exists ::fsBox(dir,ttfont)]} {
        set ::fsBox(dir,ttfont) [file dirname $::Ttfont(font)]
    }
    set name [fsbox_ask ttfont open "Choose a TrueType font" $::Ttfont(font_types)]
    if {$name ne ""} {
        set ::Ttfont(font) $name
        if {[info exists ::prefs_ttfont_path]} {
            set ::prefs_ttfont_path [file dirname $name]
        }
    }
    return $name
}

# Sends the text once every field holds what the core can read; answers 1
# when it was sent.
proc ttfont_create {} {
    if {$::Ttfont(text) eq ""} {
        display_message "Create text: type the text first"
        return 0
    }
    if {![file readable $::Ttfont(font)]} {
        display_message "Create text: can't read the font file '$::Ttfont(font)'"
        return 0
    }
    foreach {name label help} $::Ttfont(fields) {
        set text [string trim $::Ttfont($name)]
        set range [expr {[info exists ::Ttfont(range,$name)] ? $::Ttfont(range,$name) : {}}]
        if {[catch {util_field_value double $text {*}$range} wanted]} {
            display_message "Create text: $label must be $wanted, not \"$text\""
            focus .ttfont.fields.$name
            return 0
        }
    }
    set before $::undo_count
    ttfont_run ttfont_create_text $::Ttfont(font) $::Ttfont(text) $::Ttfont(kind) $::Ttfont(size) \
        $::Ttfont(depth) $::Ttfont(bevel) $::Ttfont(angle) $::Ttfont(detail)
    if {$::undo_count != $before} {
        display_message "text \"$::Ttfont(text)\" created"
    }
    zorv redraw_all
    return 1
}

# ---- text from the font model ----

proc textfont_open {} {
    util_open_dialog .textfont textfont_build {focus .textfont.text}
}

proc textfont_build {w} {
    toplevel $w
    wm title $w "Text from font file"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    label $w.note -anchor w -justify left
    text $w.text -width 40 -height 4 -wrap none
    frame $w.buttons
    button $w.buttons.create -text Create -width 8 -command textfont_create
    button $w.buttons.settings -text "Font..." -width 8 -command prefs_open
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.create $w.buttons.settings $w.buttons.close -side left -padx 4 -pady 4
    pack $w.note -fill x -padx 8 -pady {8 2}
    pack $w.text -fill both -expand 1 -padx 8
    pack $w.buttons
    bind $w <Escape> [list wm withdraw $w]
    bind $w <Visibility> textfont_show_font
    util_place_over_main $w
}

proc textfont_show_font {} {
    .textfont.note configure -text "Each line of the text is set in the font model\n$::prefs_fontpath\
        (Settings, Files tab)."
}

# Answers 1 when a text object was added.
proc textfont_create {} {
    set text [string trimright [.textfont.text get 1.0 end] \n]
    if {[string trim $text] eq ""} {
        display_message "Text from font file: type the text first"
        return 0
    }
    set before $::undo_count
    ttfont_run [lindex $::Textfont(commands) 0] $text
    if {$::undo_count == $before} {
        display_message "Text from font file: no text made - is the font file '$::prefs_fontpath' there?"
        return 0
    }
    display_message "text added"
    return 1
}

.mbar.create.menu add separator
util_menu_entries .mbar.create.menu {} {
    {"Text..." ttfont_open "add text shaped by a TrueType font: flat, outline, extruded or bevelled"}
    {"Text from font file..." textfont_open "add text set from the font model named in the settings"}
}
