# Keyboard shortcuts of the main window, and the keys of the views: the
# keyboard follows the pointer into a view, and every key pressed there goes
# to the core, which knows the view's shortcuts. A key the core uses goes
# no further; the others reach the application-wide ones below.

# The Edit keys that would also edit text: in a text field they are the
# field's own (undo and redo, cut, copy, paste and delete of the text typed
# there), never the model's.
array set Keys {
    edit {
        <Control-z> undo <Control-y> redo <Control-Z> redo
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
    foreach {key command} $::Keys(edit) {
        bind all $key [list keys_edit %W $command]
        # Over a view the edit keys with control go before the view's own
        # keys: the 3D view takes every key with control held and does
        # nothing with it.
        if {[string match <Control-* $key]} {
            bind ViewEditKeys $key "[list keys_view_edit %W %A %K %s [list keys_edit %W $command]]; break"
        }
    }
    foreach key {<Control-q> <Control-comma>} {
        bind ViewEditKeys $key "[list keys_view_edit %W %A %K %s [bind all $key]]; break"
    }
}

# The view still hears the key first (a key that may edit ends a drag held
# there), whatever it answers.
proc keys_view_edit {widget char keysym state script} {
    if {[info exists ::Keys(view,$widget)]} {
        zorv keypress $::Keys(view,$widget) [keys_word $char $keysym] $state
    }
    uplevel #0 $script
}

proc keys_edit {w command} {
    if {[winfo exists $w] && [winfo class $w] in $::Keys(text_classes)} {
        return
    }
    edit_run $command
}

# Characters that name their key: letters, digits, "?" and the BackSpace,
# Escape and Delete characters. Any other key goes by its key name (Up,
# bracketright, plus, ...).
proc keys_word {char keysym} {
    if {[string length $char] == 1 && ([string is alnum $char] || $char in [list ? \b \033 \177])} {
        return $char
    }
    return $keysym
}

proc keys_bind_view {widget number} {
    set ::Keys(view,$widget) $number
    bindtags $widget [linsert [bindtags $widget] 0 ViewEditKeys]
    bind $widget <Enter> [list keys_follow_pointer %W]
    bind $widget <KeyPress> [list keys_press $number %A %K %s]
}

# A dialog being typed in keeps the keyboard.
proc keys_follow_pointer {widget} {
    set focus [focus]
    if {$focus eq "" || [winfo toplevel $focus] eq [winfo toplevel $widget]} {
        focus $widget
    }
}

proc keys_press {number char keysym state} {
    if {[regexp {_[LR]$|_Lock$} $keysym]} {
        return
    }
    if {[zorv keypress $number [keys_word $char $keysym] $state] eq "1"} {
        return -code break
    }
}
