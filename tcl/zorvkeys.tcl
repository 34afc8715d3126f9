# Keyboard shortcuts of the main window. Keys pressed over a view reach the
# views' own key handling; these are the application-wide ones.

# The Edit keys that would also edit text: in a text field they are the
# field's own (cut, copy, paste and delete of the text typed there).
array set Keys {
    edit {
        <Control-x> clipboard_cut <Control-c> clipboard_copy <Control-v> clipboard_paste
        <Delete> delete <Control-d> duplicate
    }
    text_classes {Entry TEntry Text Spinbox TSpinbox TCombobox Listbox}
}

proc keys_bind {} {
    bind all <Control-q> main_quit
    bind all <Control-comma> prefs_open
    bind all <F5> {view_redraw all}
    bind all <F1> help_list_commands
    bind all <Control-z> {edit_run undo}
    bind all <Control-y> {edit_run redo}
    bind all <Control-Z> {edit_run redo}
    foreach {key command} $::Keys(edit) {
        bind all $key [list keys_edit %W $command]
    }
}

proc keys_edit {w command} {
    if {[winfo exists $w] && [winfo class $w] in $::Keys(text_classes)} {
        return
    }
    edit_run $command
}
