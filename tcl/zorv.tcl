# The main window, built from the parts the earlier scripts define: the menu
# bar with its File, Edit and Help menus (with the export dialog and the
# About window), the views with the palette strip, and the status area
# (message, pointer coordinates and sizes, modes, selection counts,
# progress bar, undo and redo labels).

array set UI {message "" progress 0 undo "" redo "" savefile "" busy 0 undrawn ""}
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
    view3d_build_menu .mbar
    hier_build_menu .mbar
    object_build_menu .mbar
    ops_build_menus .mbar
    tool_build_menu .mbar.tools.menu
    main_build_help_menu .mbar
    frame .main
    pack [palette_build .main] -side right -fill y
    pack [tool_build_palette .main] -side left -fill y
    pack [view_build .main] -side left -fill both -expand 1
    main_build_status .status
    anim_build .anim
    pack .mbar -side top -fill x
    pack .status -side bottom -fill x
    pack .main -side top -fill both -expand 1
    keys_bind
    file_bind_keys
}

# New, Open, Save and Save as work on native model files; Import adds the
# objects of a file of any format an importer reads, and Export writes the
# model through the exporters, which also add their own entries under
# Export as; Render exports for the outside renderer and starts it.
proc main_build_file_menu {mbar} {
    set m [util_menubar_menu $mbar file File]
    util_menu_entries $m {} {
        {New file_new "start an empty model"}
        {Open... file_open "replace the model with the one in a ZORV file"}
        {Save file_save "save the model in its file"}
        {"Save as..." file_save_as "save the model in a new file"}
        {"Save selection as..." file_save_selection "save a copy of the selection in a ZORV file of its own"}
        -
        {Import... file_import "add the objects of a model file of any format ZORV reads"}
        {"Import by name..." file_import_ask "add the objects of a model file named by typing its name"}
        {Export... file_export_open "write the model in another format"}
    }
    $m add cascade -label "Export as" -menu $m.export -state disabled
    menu_help $m "Export as" "write the model in one of the other formats"
    menu $m.export -tearoff 0
    util_menu_entries $m {} {
        {Render render_start "write the model for the renderer and render it in the background; what it prints is in Help > Messages"}
        {"Render settings..." render_settings "the renderer's command and options, and the scene file it reads"}
    }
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
# disabled. Rows of the clipboard part: label, command, key, help.
set Edit(clipboard) {
    {Cut clipboard_cut Ctrl+X "move the selection to the clipboard"}
    {Copy clipboard_copy Ctrl+C "copy the selection to the clipboard"}
    {Paste clipboard_paste Ctrl+V "add a copy of the clipboard to the model, selected"}
    {Delete delete Del "delete the selection"}
    -
    {Duplicate duplicate Ctrl+D "add a copy of the selection, moved a little right and down in the view under the pointer"}
    {"Copy in place" clone_selection "" "add a copy of the selection where it is"}
    -
    {"Copy 3D view to clipboard" copy_3d_win_to_clipboard "" "copy the picture of the 3D view to the clipboard"}
}

proc main_build_edit_menu {mbar} {
    set m [util_menubar_menu $mbar edit Edit]
    $m add command -label Undo -command {edit_run undo} -accelerator Ctrl+Z -state disabled
    $m add command -label Redo -command {edit_run redo} -accelerator Ctrl+Y -state disabled
    $m add separator
    foreach row $::Edit(clipboard) {
        if {$row eq "-"} {
            $m add separator
            continue
        }
        lassign $row label command key help
        $m add command -label $label -command [list edit_run $command] -accelerator $key
        menu_help $m $label $help
    }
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
    util_menu_entries $m {} {
        {"Messages..." messages_open "every message of this session, whole, with its time"}
        {"File formats..." help_file_formats "list the file formats ZORV reads and writes"}
        {"Read me" help_read_me "open the read-me file in the web browser"}
        {Credits help_credits "who made ZORV"}
        -
        {"About ZORV..." help_about "the version of ZORV and the system it runs on"}
    }
}

# Two lines: the message, the progress bar, the pointer position and size
# above; the modes, the selection counts and the undo and redo labels below.
# The undo and redo labels share what room is left equally and ask for none
# of their own, so that a narrow window cuts their texts (marked with an
# ellipsis) instead of pushing either of them out.
proc main_build_status {s} {
    frame $s -relief raised -borderwidth 1
    frame $s.line1
    frame $s.line2
    pack $s.line1 $s.line2 -side top -fill x
    label $s.message -textvariable UI(message) -anchor w -width 10
    util_elide_label $s.message
    balloon_help_from $s.message messages_balloon_text
    bind $s.message <Button-1> messages_open
    ttk::progressbar $s.progress -maximum 100 -variable UI(progress) -length 60
    label $s.coors -textvariable coors -anchor w -width 22 -relief sunken
    label $s.size -textvariable size -anchor w -width 22 -relief sunken
    # Shown only while the views leave objects undrawn for want of memory.
    label $s.undrawn -textvariable UI(undrawn) -anchor w -foreground red3
    balloon_help $s.undrawn "the views draw these objects again once memory is freed (File > New, Delete, or a shorter undo history)"
    pack $s.size $s.coors $s.progress -in $s.line1 -side right -padx 1
    pack $s.message -in $s.line1 -side left -fill x -expand 1
    trace add variable ::UI(undrawn) write [list main_status_undrawn_changed $s]
    set column 0
    foreach w [list [hier_build_status $s] [view_build_status $s] [hier_build_counts $s]] {
        grid $w -in $s.line2 -row 0 -column $column -padx 1 -sticky ew
        incr column
    }
    # The counts take room for twenty digits at least, so that they do not
    # shift the labels beside them at every change of a small selection.
    set digit [font measure [$s.selcount cget -font] 0]
    grid columnconfigure $s.line2 [expr {$column - 1}] -minsize [expr {20 * $digit}]
    foreach {word help} {undo "what Undo will take back" redo "what Redo will do again"} {
        label $s.$word -anchor w -width 1 -relief sunken
        util_elide_label $s.$word
        grid $s.$word -in $s.line2 -row 0 -column $column -padx 1 -sticky ew
        grid columnconfigure $s.line2 $column -weight 1 -uniform undoredo -minsize [expr {6 * $digit}]
        incr column
        balloon_help $s.$word $help
        trace add variable ::UI($word) write [list main_status_label_changed $s.$word]
    }
    balloon_help $s.coors "pointer position"
    balloon_help $s.size "size of what is being drawn or moved"
}

# The label's text is set after the variable, in the same call: its
# ellipsis follows once that is done.
proc main_status_undrawn_changed {s args} {
    if {$::UI(undrawn) eq ""} {
        pack forget $s.undrawn
    } elseif {![winfo ismapped $s.undrawn] && [winfo manager $s.undrawn] eq ""} {
        pack $s.undrawn -in $s.line1 -side right -padx 1 -after $s.progress
        messages_log $::UI(undrawn)
    }
}

proc main_status_label_changed {w args} {
    util_when_idle [list util_elide_check $w]
}

# Exporters add their entries under File, Export as.
proc add_export_menu_item {label command} {
    .mbar.file.menu.export add command -label $label -command $command
    .mbar.file.menu entryconfigure "Export as" -state normal
}

# ---- the Help menu ----

# Every command of the Help menu goes through here.
proc help_query {args} {
    return [zorv {*}$args]
}

proc help_list_commands {} {
    util_text_window .commands "ZORV commands" [help_query list]
}

proc help_read_me {} {
    help_query start_web_browser "file://[file join $::ZORV_HOME README.md]"
}

proc help_credits {} {
    help_query menu_credits
}

proc help_file_formats {} {
    set text "[help_query get_importer_info]\n[help_query get_exporter_info]"
    if {![llength [file_export_formats]]} {
        append text "No exporters are registered yet: ZORV saves models in its own format only.\n"
    }
    util_text_window .formats "ZORV file formats" $text
}

proc help_about {} {
    util_open_dialog .about help_about_build help_about_show
}

proc help_about_build {w} {
    toplevel $w
    wm title $w "About ZORV"
    wm resizable $w 0 0
    label $w.name -font {Helvetica 18 bold}
    label $w.text -justify center
    label $w.plugins -justify left
    button $w.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.name -padx 24 -pady {16 4}
    pack $w.text -padx 24 -pady 4
    pack $w.plugins -padx 24 -pady 4
    pack $w.close -pady 10
    bind $w <Return> [list wm withdraw $w]
}

proc help_about_show {} {
    .about.name configure -text [help_query get_version_string]
    .about.text configure -text [format "Version number %g\nRunning on %s with Tcl/Tk %s" \
        [help_query get_version_number] [help_query get_platform] $::tk_patchLevel]
    .about.plugins configure -text [help_plugins_summary]
}

# The core's summary opens with a double quote and has a line per plug-in:
# its file name, two tabs and its about text.
proc help_plugins_summary {} {
    set lines {}
    foreach line [split [string range [help_query get_plugin_info_all] 1 end] \n] {
        if {$line ne ""} {
            lappend lines [string map {"\t\t" " - "} $line]
        }
    }
    if {![llength $lines]} {
        return "No plug-ins are loaded."
    }
    return "Plug-ins:\n[join $lines \n]"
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
    messages_log $text
}

# ---- messages ----

# The status line shows the last message, on one line. A message cut by
# the field ends in an ellipsis and shows whole under the pointer; every
# message also goes into the log that Help > Messages... (or a click on
# the message) shows whole. A message left standing with nothing said
# since is cleared after age_ms, once the program is idle, so that a note
# of work long finished ("loading texture ...") does not linger.
array set Messages {log {} keep 500 age_ms 15000 after {}}

proc messages_log {text} {
    lappend ::Messages(log) [list [clock format [clock seconds] -format %H:%M:%S] $text]
    if {[llength $::Messages(log)] > $::Messages(keep)} {
        set ::Messages(log) [lrange $::Messages(log) end-[expr {$::Messages(keep) - 1}] end]
    }
    if {[winfo exists .messages]} {
        messages_append [lindex $::Messages(log) end]
    }
}

# Every write of the line starts its time again.
proc messages_line_changed {args} {
    after cancel $::Messages(after)
    if {$::UI(message) ne ""} {
        set ::Messages(after) [after $::Messages(age_ms) messages_age]
    }
    main_status_label_changed .status.message
}

proc messages_age {} {
    if {$::UI(busy)} {
        set ::Messages(after) [after $::Messages(age_ms) messages_age]
        return
    }
    set ::UI(message) ""
}

trace add variable ::UI(message) write messages_line_changed

# A hint on the status line (the help of a menu entry, say): not logged.
proc status_hint {text} {
    set ::UI(message) $text
}

# Under the pointer: the whole message, wrapped.
proc messages_balloon_text {} {
    if {$::UI(message) eq ""} {
        return "Messages: click to see every message of this session"
    }
    return "$::UI(message)\n(click to see every message)"
}

proc messages_open {} {
    util_open_dialog .messages messages_build messages_fill
    .messages.text see end
}

proc messages_build {w} {
    toplevel $w
    wm title $w "ZORV messages"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    text $w.text -width 70 -height 16 -wrap word -yscrollcommand [list $w.ys set]
    $w.text tag configure time -foreground grey40
    scrollbar $w.ys -command [list $w.text yview]
    frame $w.buttons
    button $w.buttons.clear -text Clear -width 8 -command messages_clear
    button $w.buttons.close -text Close -width 8 -command [list wm withdraw $w]
    pack $w.buttons.clear $w.buttons.close -side left -padx 4 -pady 4
    grid $w.text $w.ys -sticky nsew
    grid $w.buttons - -sticky e
    grid rowconfigure $w 0 -weight 1
    grid columnconfigure $w 0 -weight 1
}

proc messages_fill {} {
    .messages.text configure -state normal
    .messages.text delete 1.0 end
    .messages.text configure -state disabled
    foreach entry $::Messages(log) {
        messages_append $entry
    }
}

proc messages_append {entry} {
    lassign $entry time text
    set t .messages.text
    $t configure -state normal
    $t insert end "$time  " time "[string trimright $text \n]\n"
    $t configure -state disabled
    $t see end
}

proc messages_clear {} {
    set ::Messages(log) {}
    messages_fill
}

# Long work shows itself: the core calls this when a command or a frame has
# run past half a second, or is about to run long. The line goes on the
# status line and a watch cursor covers the window, both shown at once; when
# the program is idle again the cursor goes, and so does the line unless
# something has been said since.
proc main_busy_show {message} {
    if {!$::UI(busy)} {
        set ::UI(busy) 1
        set ::UI(busy_line) ""
        catch {tk busy hold . -cursor watch}
        after 0 {after idle main_busy_hide}
    }
    if {$message ne ""} {
        if {$::UI(message) ne $::UI(busy_line)} {
            set ::UI(busy_before) $::UI(message)
        }
        display_message $message
        set ::UI(busy_line) $::UI(message)
    }
    update idletasks
}

proc main_busy_hide {} {
    set ::UI(busy) 0
    catch {tk busy forget .}
    if {$::UI(busy_line) ne "" && $::UI(message) eq $::UI(busy_line)} {
        set ::UI(message) $::UI(busy_before)
    }
}

# The core has changed the model: everything shown is brought up to date.
proc sync_ui {} {
    main_show_title
    object_sync
    hier_sync
    props_sync
}

# Some commands change the model or the selection without the core calling
# sync_ui (the Create menu's, for one): after any command that is not a
# query, everything shown catches up once the program is idle.
set UI(queries) {get_* object_get_* object_is_* selection_get_* exporters_get_* list animator_* uv_get_*}

proc main_follow_command {command code result op} {
    if {[catch {lindex $command 1} word]} {
        return
    }
    foreach pattern $::UI(queries) {
        if {[string match $pattern $word]} {
            return
        }
    }
    util_when_idle sync_ui
}

trace add execution zorv leave main_follow_command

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

# Every command of the File menu and its dialogs goes through here.
proc file_call {args} {
    return [zorv {*}$args]
}

# File types of the dialogs for native model files.
set File(native_types) {{{ZORV files} {.zv}}}
# Steps that change nothing a save writes: the selection, hiding, locking.
set File(unsaved_exempt) {
    "change selection" "select all" "clear selection" "change select mode" "select by material"
    "hide selected" "hide unselected" "unhide all" "lock selected" "lock unselected" "unlock all"
}
# The last name typed for Import by name, and for the export dialog.
set File(import_name) ""
set File(export_name) ""
set File(export_formats) {}
# Commands that change the model without an undo step. The texture chooser
# changes it unless the user cancelled its dialog.
set File(direct_changes) {
    new_cube object_set_data object_set_crease_angle object_set_value object_move_to_head
    set_current_object_name set_current_object_url set_current_object_data set_palette_entry
    set_texture_repeats set_texture_offsets set_no_texture selected_texture_off set_texture texture_set
    search_and_set_new_texture file_select_texture
}

# Every step that is recorded, undone or redone sets the labels; the step
# that ran marks the model unsaved when it changes what a save writes. A
# new or redone step is the one Undo now names; an undone step the one
# Redo now names (Undo then names an older step, which did not run).
set File(running) {}

proc file_note_step {name element op} {
    set undoing [expr {[lindex $::File(running) end] eq "undo"}]
    if {$undoing != ($element eq "redo")} {
        return
    }
    set label $::UI($element)
    if {$label ne "" && $label ni $::File(unsaved_exempt)} {
        set ::unsaved_changes 1
    }
}

# The zorv command running now, innermost last.
proc file_command_starts {command op} {
    lappend ::File(running) [lindex $command 1]
}

proc file_command_ends {command code result op} {
    set ::File(running) [lrange $::File(running) 0 end-1]
}

proc file_note_command {command code result op} {
    if {[catch {lindex $command 1} word] || $word ni $::File(direct_changes)} {
        return
    }
    if {$word eq "file_select_texture" && $::fsBox(chosen,texture) eq ""} {
        return
    }
    set ::unsaved_changes 1
}

trace add variable ::UI(undo) write file_note_step
trace add variable ::UI(redo) write file_note_step
trace add execution zorv leave file_note_command
trace add execution zorv enter file_command_starts
trace add execution zorv leave file_command_ends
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
    # A new model starts as the program does: no bones, the views at their
    # first zoom and place.
    file_call clear_all
    file_call animator_clear_bones
    file_call reset_views
    file_set_name ""
    set ::unsaved_changes 0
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
# The core reads the file before it drops anything: a file that cannot be
# read leaves the model, its name and its unsaved changes as they were.
proc file_load {name} {
    set refused "Open: nothing in [file tail $name] could be read - the model is as it was"
    set problem [file_check_loadable $name]
    if {$problem ne ""} {
        # On the status line too, where the menu's hint would otherwise stay.
        display_message $refused
        tk_messageBox -parent . -title "Open a model" -icon error -message $problem
        return 0
    }
    if {[file_call open_zv $name] ne "1"} {
        display_message $refused
        return 0
    }
    file_set_name $name
    set ::unsaved_changes 0
    file_remember $name
    sync_ui
    return 1
}

# Save writes native files only: a model read from another format is saved
# under a new name rather than over the file it came from.
proc file_save {} {
    if {$::UI(savefile) eq "" || [string tolower [file extension $::UI(savefile)]] ne ".zv"} {
        return [file_save_as]
    }
    return [file_write $::UI(savefile)]
}

# A native file name asked for (the dialog adds the suffix when none was
# typed); empty when the user cancelled.
proc file_ask_native_name {title} {
    return [get_savefilename $title $::File(native_types)]
}

proc file_save_as {} {
    set name [file_ask_native_name "Save the model as"]
    if {$name eq ""} {
        return 0
    }
    return [file_write $name]
}

# The core says why when a save fails; the model then stays unsaved.
proc file_write {name} {
    if {[file_call save_zv $name] ne "1"} {
        return 0
    }
    file_set_name $name
    file_remember $name
    set ::unsaved_changes 0
    display_message "saved [file tail $name]"
    return 1
}

# The selection goes to a file of its own; the model keeps its own name and
# its unsaved changes. With nothing selected there is nothing to ask for.
proc file_save_selection {} {
    set count 0
    foreach what {objects surfaces vertices} {
        incr count [file_call selection_get_num_$what]
    }
    if {$count == 0} {
        display_message "save selection: nothing is selected"
        return 0
    }
    set name [file_ask_native_name "Save the selection as"]
    if {$name eq "" || [file_call save_selection_zv $name] ne "1"} {
        return 0
    }
    display_message "selection saved in [file tail $name]"
    return 1
}

proc file_import {} {
    file_call load_file_select "Import a model"
}

# Imports a file named by typing: its suffix chooses the reader, and the
# objects it holds are added as one undo step.
proc file_import_ask {} {
    util_ask .askimport "Import by name" "File to import (its suffix chooses the reader):" \
        $::File(import_name) file_import_named
}

proc file_import_named {name} {
    set ::File(import_name) $name
    if {$name eq ""} {
        display_message "Import by name: no file name given"
        return 0
    }
    set problem [file_check_loadable $name]
    if {$problem ne ""} {
        tk_messageBox -parent . -title "Import by name" -icon error -message $problem
        return 0
    }
    file_call load_file $name
    sync_ui
    return 1
}

# The summary of the core, then the lights with where they are.
proc file_show_info {} {
    set text [file_call get_info]
    append text "\n3D cursor at [file_call get_3d_cursor]\n"
    set lights [file_call get_lights]
    append text "\nLights: [expr {[llength $lights] ? [llength $lights] : "none"}]\n"
    foreach id $lights {
        append text "        \"[file_call object_get_name $id]\" at [file_call object_get_centre $id]\n"
    }
    util_text_window .info "Model information" $text
}

# ---- the export dialog ----

# The exporters as {id description} pairs, in the order they were
# registered. The core quotes each word: ids and descriptions come as
# separate lists, each description led by a blank. Their texts are the
# exporters' own and are only ever handled as strings.
proc file_export_formats {} {
    set ids [file_quoted_words [file_call exporters_get_names]]
    set descs [file_quoted_words [file_call exporters_get_descs]]
    set formats {}
    foreach id $ids desc $descs {
        if {$id eq ""} {
            continue
        }
        set desc [string range $desc 1 end]
        if {$desc eq ""} {
            set desc $id
        }
        lappend formats [list $id $desc]
    }
    return $formats
}

# The core's answer is a list of double-quoted words with backslashes before
# quotes and backslashes: read as a Tcl list, which substitutes nothing else.
proc file_quoted_words {text} {
    if {[catch {lrange $text 0 end} words]} {
        return {}
    }
    return $words
}

# The suffix the exporter with this id writes (its first, when it has
# several), or "".
proc file_export_suffix {id} {
    set ids [file_quoted_words [file_call exporters_get_names]]
    set suffixes [file_quoted_words [file_call exporters_get_suffixes]]
    set index [lsearch -exact $ids $id]
    if {$index < 0} {
        return ""
    }
    return [fsbox_suffix [lindex $suffixes $index]]
}

proc file_export_open {} {
    util_open_dialog .export file_export_build file_export_refresh
}

proc file_export_build {w} {
    toplevel $w
    wm title $w "Export the model"
    wm protocol $w WM_DELETE_WINDOW [list wm withdraw $w]
    label $w.note -anchor w -justify left -wraplength 380
    frame $w.formats
    listbox $w.list -height 8 -width 44 -exportselection 0 -yscrollcommand [list file_export_scrolled $w]
    scrollbar $w.scroll -command [list $w.list yview]
    pack $w.list -in $w.formats -side left -fill both -expand 1
    bind $w.list <<ListboxSelect>> file_export_show_buttons
    frame $w.file
    label $w.file.label -text "File:"
    entry $w.file.name -textvariable File(export_name) -width 36
    pack $w.file.label -side left
    pack $w.file.name -side left -fill x -expand 1
    frame $w.buttons
    button $w.buttons.choose -text "Export to a chosen file..." -command file_export_choose
    button $w.buttons.write -text "Export to this file" -command file_export_write
    button $w.buttons.close -text Close -command [list wm withdraw $w]
    pack $w.buttons.choose $w.buttons.write $w.buttons.close -side left -padx 4 -pady 4
    pack $w.note -fill x -padx 8 -pady {8 4}
    pack $w.formats -fill both -expand 1 -padx 8
    pack $w.file -fill x -padx 8 -pady 4
    pack $w.buttons
    bind $w <Escape> [list wm withdraw $w]
    util_place_over_main $w
}

# The list's scrollbar shows only while some formats are out of sight.
proc file_export_scrolled {w first last} {
    $w.scroll set $first $last
    if {$first > 0 || $last < 1} {
        if {[winfo manager $w.scroll] eq ""} {
            pack $w.scroll -in $w.formats -side right -fill y -before $w.list
        }
    } elseif {[winfo manager $w.scroll] ne ""} {
        pack forget $w.scroll
    }
}

proc file_export_refresh {} {
    set ::File(export_formats) [file_export_formats]
    .export.list delete 0 end
    foreach format $::File(export_formats) {
        lassign $format id desc
        .export.list insert end "$desc ($id)"
    }
    if {[llength $::File(export_formats)]} {
        .export.note configure -text "Choose a format, then a file to write the model to."
        .export.list selection set 0
    } else {
        .export.note configure -text "No export formats are available yet: ZORV saves models in its\
            own format only (File > Save as)."
    }
    file_export_show_buttons
}

proc file_export_show_buttons {} {
    set state [expr {[file_export_chosen] eq "" ? "disabled" : "normal"}]
    foreach name {choose write} {
        .export.buttons.$name configure -state $state
    }
}

# The id of the chosen format, or "".
proc file_export_chosen {} {
    set index [lindex [.export.list curselection] 0]
    if {$index eq ""} {
        return ""
    }
    return [lindex $::File(export_formats) $index 0]
}

# The exporter asks for the file name itself.
proc file_export_choose {} {
    set id [file_export_chosen]
    if {$id ne ""} {
        file_call exporter_select_file $id
    }
}

# A name typed without a suffix gets the format's; the core says on the
# status line where the model went, or in a message box why it did not.
proc file_export_write {} {
    set id [file_export_chosen]
    set name $::File(export_name)
    if {$id eq "" || $name eq ""} {
        display_message "Export: choose a format and give a file name"
        return 0
    }
    if {[file extension $name] eq ""} {
        append name [file_export_suffix $id]
        set ::File(export_name) $name
    }
    if {[file exists $name] && [tk_messageBox -parent .export -title "Export the model" -icon warning \
            -type yesno -default no -message "The file '$name' exists. Replace it?"] ne "yes"} {
        return 0
    }
    return [string equal [file_call exporter_write_file $id $name] 1]
}

# ---- the keys of the File menu, and Select all ----

# Rows: key, the accelerator the menu shows, the menu and the entry the key
# invokes. They act over the main window and its views, not in other
# windows, and leave a text field its own keys.
set File(keys) {
    <Control-n> Ctrl+N .mbar.file.menu New
    <Control-o> Ctrl+O .mbar.file.menu Open...
    <Control-s> Ctrl+S .mbar.file.menu Save
    <Control-S> Ctrl+Shift+S .mbar.file.menu "Save as..."
    <Control-a> Ctrl+A .mbar.select.menu "Select all"
}

# The views hand every key to the core, and the 3D view's key table takes
# any key with control held: the FileKeys tag goes before theirs.
proc file_bind_keys {} {
    foreach {key accelerator menu label} $::File(keys) {
        $menu entryconfigure $label -accelerator $accelerator
        bind . $key [list file_key %W $menu $label]
        bind FileKeys $key "[list file_key %W $menu $label]; break"
    }
    foreach key {xy zy xz xyz} {
        set view $::ToglWinName($key)
        bindtags $view [linsert [bindtags $view] 0 FileKeys]
    }
}

proc file_key {w menu label} {
    if {[winfo exists $w] && [winfo class $w] in $::Keys(text_classes)} {
        return
    }
    $menu invoke $label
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

# A script named by ZORV_TEST_SCRIPT runs once start-up is over (the core
# sets zorv_started; until then the script waits, though start-up may run
# the event loop): tests and demonstrations drive the program through it.
# An error in it ends the program with status 3.
proc main_run_script {path} {
    if {![info exists ::zorv_started]} {
        after 20 [list main_run_script $path]
        return
    }
    if {[catch {uplevel #0 [list source $path]}]} {
        puts "error in $path:\n$::errorInfo"
        exit 3
    }
}

if {[info exists env(ZORV_TEST_SCRIPT)] && $env(ZORV_TEST_SCRIPT) ne ""} {
    after 100 [list main_run_script $env(ZORV_TEST_SCRIPT)]
}
