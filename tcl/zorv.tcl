# The main window, built from the parts the earlier scripts define: the menu
# bar with its File, Edit and Help menus, the views with the palette strip,
# and the status area (message, pointer coordinates and sizes, modes,
# progress bar, undo and redo labels).

array set UI {message "" progress 0 undo "" redo "" savefile ""}
set coors ""
set size ""

proc main_build {} {
    wm title . ZORV
    wm geometry . $::prefs_cpwin_width\x$::prefs_cpwin_height+$::prefs_cpwin_x+$::prefs_cpwin_y
    wm protocol . WM_DELETE_WINDOW main_quit
    frame .mbar -relief raised -borderwidth 1
    main_build_file_menu .mbar
    main_build_edit_menu .mbar
    view_build_menu .mbar
    hier_build_menu .mbar
    object_build_menu .mbar
    ops_build_menus .mbar
    main_build_help_menu .mbar
    frame .main
    pack [palette_build .main] -side right -fill y
    pack [view_build .main] -side left -fill both -expand 1
    main_build_status .status
    pack .mbar -side top -fill x
    pack .status -side bottom -fill x
    pack .main -side top -fill both -expand 1
    keys_bind
}

proc main_build_file_menu {mbar} {
    set m [util_menubar_menu $mbar file File]
    $m add cascade -label Export -menu $m.export
    menu $m.export -tearoff 0
    $m add separator
    $m add command -label Settings... -command prefs_open -accelerator Ctrl+,
    $m add command -label "Save settings" -command prefs_save_settings
    $m add separator
    $m add command -label Quit -command main_quit -accelerator Ctrl+Q
}

# Undo and Redo name what they would do; with nothing to do they are
# disabled.
proc main_build_edit_menu {mbar} {
    set m [util_menubar_menu $mbar edit Edit]
    $m add command -label Undo -command {edit_run undo} -accelerator Ctrl+Z -state disabled
    $m add command -label Redo -command {edit_run redo} -accelerator Ctrl+Y -state disabled
}

# Every command of the Edit menu and its keys goes through here.
proc edit_run {command} {
    return [util_run $command]
}

# Shows a label on the Edit menu entry and in the status area.
proc edit_show_label {index word label} {
    if {$label eq ""} {
        .mbar.edit.menu entryconfigure $index -label $word -state disabled
        .status.[string tolower $word] configure -text ""
    } else {
        .mbar.edit.menu entryconfigure $index -label "$word $label" -state normal
        .status.[string tolower $word] configure -text "$word: $label"
    }
}

proc main_build_help_menu {mbar} {
    set m [util_menubar_menu $mbar help Help right]
    $m add command -label "List commands" -command help_list_commands -accelerator F1
    $m add command -label "Read me" -command help_read_me
    $m add command -label Credits -command help_credits
    menu_help $m "Read me" "open the read-me file in the web browser"
}

# Two lines: the message with the pointer position and size above; the
# modes, the progress bar and the undo and redo labels below.
proc main_build_status {s} {
    frame $s -relief raised -borderwidth 1
    frame $s.line1
    frame $s.line2
    pack $s.line1 $s.line2 -side top -fill x
    label $s.message -textvariable UI(message) -anchor w -width 10
    label $s.coors -textvariable coors -anchor w -width 22 -relief sunken
    label $s.size -textvariable size -anchor w -width 22 -relief sunken
    pack $s.size $s.coors -in $s.line1 -side right -padx 1
    pack $s.message -in $s.line1 -side left -fill x -expand 1
    ttk::progressbar $s.progress -maximum 100 -variable UI(progress) -length 80
    label $s.undo -anchor w -width 20 -relief sunken
    label $s.redo -anchor w -width 20 -relief sunken
    pack [hier_build_status $s] [view_build_status $s] $s.progress -in $s.line2 -side left -padx 1
    pack $s.undo $s.redo -in $s.line2 -side left -padx 1 -fill x -expand 1
    balloon_help $s.coors "pointer position"
    balloon_help $s.size "size of what is being drawn or moved"
    balloon_help $s.undo "what Undo will take back"
    balloon_help $s.redo "what Redo will do again"
}

# Plug-in exporters add their entries under File, Export.
proc add_export_menu_item {label command} {
    .mbar.file.menu.export add command -label $label -command $command
}

proc help_list_commands {} {
    util_text_window .commands "ZORV commands" [zorv list]
}

proc help_read_me {} {
    zorv start_web_browser "file://[file join $::ZORV_HOME README.md]"
}

proc help_credits {} {
    zorv menu_credits
}

proc main_quit {} {
    if {$::prefs_save_settings_on_exit} {
        prefs_save_settings
    }
    exit 0
}

# ---- what the core calls ----

proc display_message {text} {
    set ::UI(message) [string map {\n " "} $text]
}

# The core has changed the model: everything shown is brought up to date.
proc sync_ui {} {
    main_show_title
    object_sync
}

proc set_undo_string {label} {
    set ::UI(undo) $label
    edit_show_label 0 Undo $label
}

proc set_redo_string {label} {
    set ::UI(redo) $label
    edit_show_label 1 Redo $label
}

# Long operations send progress from inside a command: the bar is painted
# at once.
proc set_progress_bar {percent} {
    set ::UI(progress) $percent
    update idletasks
}

proc update_savefile_name {name} {
    set ::UI(savefile) $name
    main_show_title
}

proc main_show_title {} {
    if {$::UI(savefile) eq ""} {
        wm title . ZORV
    } else {
        wm title . "ZORV - [file tail $::UI(savefile)]"
    }
}

main_build

# A script named by ZORV_TEST_SCRIPT runs once start-up is over: tests and
# demonstrations drive the program through it. An error in it ends the
# program with status 3.
proc main_run_script {path} {
    if {[catch {uplevel #0 [list source $path]}]} {
        puts "error in $path:\n$::errorInfo"
        exit 3
    }
}

if {[info exists env(ZORV_TEST_SCRIPT)] && $env(ZORV_TEST_SCRIPT) ne ""} {
    after 100 [list main_run_script $env(ZORV_TEST_SCRIPT)]
}
