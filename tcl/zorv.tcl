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

# New, Open, Save and Save as work on native model files; Import adds the
# objects of a file of any format an importer reads, and Export writes the
# model through the exporters, which add their own entries.
proc main_build_file_menu {mbar} {
    set m [util_menubar_menu $mbar file File]
    util_menu_entries $m {} {
        {New file_new "start an empty model"}
        {Open... file_open "replace the model with the one in a ZORV file"}
        {Save file_save "save the model in its file"}
        {"Save as..." file_save_as "save the model in a new file"}
        -
        {Import... file_import "add the objects of a model file of any format ZORV reads"}
    }
    $m add cascade -label Export -menu $m.export -state disabled
    menu_help $m Export "write the model in another format"
    menu $m.export -tearoff 0
    $m add cascade -label "Recent files" -menu $m.recent
    menu_help $m "Recent files" "open one of the model files used last"
    menu $m.recent -tearoff 0
    util_menu_entries $m {} {
        -
        {"Model information..." file_show_info "list the objects of the model with their sizes"}
        -
    }
    $m add command -label Settings... -command prefs_open -accelerator Ctrl+,
    $m add command -label "Save settings" -command prefs_save_settings
    $m add separator
    $m add command -label Quit -command main_quit -accelerator Ctrl+Q
    file_build_recent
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

# Exporters add their entries under File, Export.
proc add_export_menu_item {label command} {
    .mbar.file.menu.export add command -label $label -command $command
    .mbar.file.menu entryconfigure Export -state normal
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
    if {![file_may_discard "quit"]} {
        return
    }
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

# The model now is what the file holds (the files named on the command line
# have been loaded).
proc update_savefile_name {name} {
    file_set_name $name
    set ::unsaved_changes 0
}

# The title names the model's file and marks changes not yet saved.
proc main_show_title {args} {
    set title ZORV
    if {$::UI(savefile) ne ""} {
        append title " - [file tail $::UI(savefile)]"
    }
    if {$::unsaved_changes} {
        append title " *"
    }
    wm title . $title
}

# ---- the File menu ----

# File types of the dialogs for native model files.
set File(native_types) {{{ZORV files} {.zv}}}
# Steps that change nothing a save writes: the selection, hiding, locking.
set File(unsaved_exempt) {
    "change selection" "select all" "change select mode" "select by material"
    "hide selected" "hide unselected" "unhide all" "lock selected" "lock unselected" "unlock all"
}
# Commands that change the model without an undo step.
set File(direct_changes) {
    new_cube object_set_data object_set_crease_angle object_set_value object_move_to_head
    set_current_object_name set_current_object_url set_current_object_data set_palette_entry
}

# Every step that is recorded, undone or redone sets a label; a label that
# names a change of the model marks it unsaved.
proc file_note_step {name element op} {
    set label $::UI($element)
    if {$label ne "" && $label ni $::File(unsaved_exempt)} {
        set ::unsaved_changes 1
    }
}

proc file_note_command {command code result op} {
    if {![catch {lindex $command 1} word] && $word in $::File(direct_changes)} {
        set ::unsaved_changes 1
    }
}

trace add variable ::UI(undo) write file_note_step
trace add variable ::UI(redo) write file_note_step
trace add execution zorv leave file_note_command
trace add variable ::unsaved_changes write main_show_title

proc file_set_name {name} {
    set ::UI(savefile) $name
    main_show_title
}

# Before the model is replaced or the program ends: answers 1 when it may
# go ahead (nothing unsaved, the changes saved, or the user lets them go).
proc file_may_discard {action} {
    if {!$::unsaved_changes} {
        return 1
    }
    set answer [tk_messageBox -parent . -title "Unsaved changes" -icon warning -type yesnocancel \
        -default yes -message "The model has changes that have not been saved.\n\nSave them before you $action?"]
    switch -- $answer {
        yes {return [file_save]}
        no {return 1}
        default {return 0}
    }
}

proc file_new {} {
    if {![file_may_discard "start a new model"]} {
        return
    }
    zorv clear_all
    file_set_name ""
    set ::unsaved_changes 0
    zorv redraw_all
    sync_ui
    display_message "new model"
}

proc file_open {} {
    if {![file_may_discard "open another model"]} {
        return
    }
    set name [get_loadfilename "Open a model" $::File(native_types)]
    if {$name ne ""} {
        file_load $name
    }
}

proc file_open_recent {name} {
    if {[file_may_discard "open another model"]} {
        file_load $name
    }
}

# A file that cannot be a model is refused before the model is cleared.
proc file_check_loadable {name} {
    if {![file readable $name] || ![file isfile $name]} {
        return "can't read the file '$name'"
    }
    if {[string tolower [file extension $name]] eq ".zv"} {
        set f [open $name rb]
        set head [read $f 4]
        close $f
        if {$head ne "ZORV"} {
            return "The file '$name' is not a valid ZORV file."
        }
    }
    return ""
}

# Replaces the model with the one in the file; answers 1 when it loaded.
proc file_load {name} {
    set problem [file_check_loadable $name]
    if {$problem ne ""} {
        tk_messageBox -parent . -title "Open a model" -icon error -message $problem
        return 0
    }
    zorv clear_all
    zorv load_zv $name
    set loaded [expr {[zorv object_get_children [zorv get_world]] ne ""}]
    file_set_name [expr {$loaded ? $name : ""}]
    set ::unsaved_changes 0
    if {$loaded} {
        file_remember $name
    }
    zorv redraw_all
    sync_ui
    return $loaded
}

# Save writes native files only: a model read from another format is saved
# under a new name rather than over the file it came from.
proc file_save {} {
    if {$::UI(savefile) eq "" || [string tolower [file extension $::UI(savefile)]] ne ".zv"} {
        return [file_save_as]
    }
    return [file_write $::UI(savefile)]
}

proc file_save_as {} {
    set name [get_savefilename "Save the model as" $::File(native_types)]
    if {$name eq ""} {
        return 0
    }
    if {[file extension $name] eq ""} {
        append name .zv
    }
    return [file_write $name]
}

# The core says why when a save fails; the model then stays unsaved.
proc file_write {name} {
    if {[zorv save_zv $name] ne "1"} {
        return 0
    }
    file_set_name $name
    file_remember $name
    set ::unsaved_changes 0
    display_message "saved [file tail $name]"
    return 1
}

proc file_import {} {
    zorv load_file_select "Import a model"
}

proc file_show_info {} {
    util_text_window .info "Model information" [zorv get_info]
}

# ---- recent files: the settings recentfiles0 (newest) to recentfiles3 ----

proc file_recent_list {} {
    set names {}
    foreach i {0 1 2 3} {
        if {[info exists ::prefs_recentfiles$i] && [set ::prefs_recentfiles$i] ne ""} {
            lappend names [set ::prefs_recentfiles$i]
        }
    }
    return $names
}

proc file_remember {name} {
    set name [file normalize $name]
    set names [lrange [linsert [lsearch -all -inline -exact -not [file_recent_list] $name] 0 $name] 0 3]
    foreach i {0 1 2 3} {
        if {[info exists ::prefs_recentfiles$i]} {
            set ::prefs_recentfiles$i [lindex $names $i]
        }
    }
    file_build_recent
}

proc file_build_recent {} {
    set m .mbar.file.menu.recent
    $m delete 0 end
    set n 0
    foreach name [file_recent_list] {
        $m add command -label "[incr n] $name" -underline 0 -command [list file_open_recent $name]
    }
    .mbar.file.menu entryconfigure "Recent files" -state [expr {$n ? "normal" : "disabled"}]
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
