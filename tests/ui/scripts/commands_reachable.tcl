# Every command of `zorv list` is sent by the interface when a user works
# it. The walk invokes every menu entry, button and key binding of the main
# window, then every dialog those open (its buttons, bindings and menus, its
# lists showing their first item), answering message boxes and file dialogs
# on the way, and records each command the scripts send to the core. A name
# that only stands in a comment, a string or a table sends nothing.
#
# Disabled entries and buttons run their commands too: whether they are
# enabled depends on the model, not on what they are wired to.
settle

# The core hands this one to each surface filter's menu entry, with the
# filter's name (help_file_tools.tcl runs such an entry).
set fed_by_core {execute_surface_filter}
# Rows that are another name of a row the interface sends (one handler in
# the command table), or whose whole work such a row does (File > Open's
# open_zv reads the file as load_zv does, then replaces the model): reached
# when that one is.
set same_as {create_text add_text set_texture texture_set load_zv open_zv}

set commands {}
foreach line [split [zorv list] \n] {
    if {$line ne ""} {
        lappend commands [lindex [split $line " "] 0]
    }
}
check {[llength $commands] >= 100 && "undo" in $commands} "zorv list names the commands: [llength $commands]"

# ---- what a user would have and type ----

# Each action of the main window starts on a model of two objects, read
# from a file, in group select mode with the first one selected (so it is
# the current object). Every file dialog is answered with a copy of that
# file, made again before each action, so Open, Import, Save as and the
# exports go ahead; the shell-command and export dialogs have their text
# typed (the export's name without a suffix, which the format gives it).
# No web browser is set, and the renderer is a command that does nothing.
set Walk(model) [file join $env(ZORV_TEST_FOLDER) walk-model.zv]
set Walk(file) [file join $env(ZORV_TEST_FOLDER) walk.zv]
zorv create_box
zorv create_sphere
zorv save_zv $Walk(model)
set Walk(fields) [list \
    ::Tools(command) true \
    ::File(import_name) $Walk(file) \
    ::File(export_name) [file join $env(ZORV_TEST_FOLDER) walk-export] \
    ::prefs_web_browser "" \
    ::prefs_render_command_new true]

# What the walk itself sends to set the model up is not counted.
proc walk_prepare {} {
    set before [llength $::sent]
    foreach w [walk_shown_dialogs] {
        wm withdraw $w
    }
    file copy -force $::Walk(model) $::Walk(file)
    zorv set_select_mode 0
    zorv clear_all
    zorv load_zv $::Walk(model)
    foreach id [zorv get_selected_objects] {
        zorv object_deselect $id
    }
    zorv object_select [lindex [zorv object_get_children [zorv get_world]] 0]
    walk_fill_fields
    update
    set ::sent [lrange $::sent 0 $before-1]
}

proc walk_fill_fields {} {
    set ::fsBox(answers) [lrepeat 8 $::Walk(file)]
    foreach {var value} $::Walk(fields) {
        set $var $value
    }
}

# ---- answering modal dialogs ----

# Message boxes get their affirmative answer; Tk's file, folder and colour
# dialogs (should one open) are cancelled.
proc walk_unblock {} {
    set w [message_box]
    if {$w ne ""} {
        foreach button {yes ok retry no cancel} {
            if {[winfo exists $w.$button]} {
                lappend ::Walk(boxes) [$w.msg cget -text]
                $w.$button invoke
                break
            }
        }
    }
    set grab [grab current]
    if {$grab ne "" && [string match *__tk* $grab] && ![string match *__tk__messagebox $grab]} {
        foreach b [walk_descendants $grab] {
            if {[winfo class $b] in {Button TButton} && [string match -nocase *cancel* [$b cget -text]]} {
                lappend ::Walk(cancelled) $grab
                $b invoke
                break
            }
        }
    }
    set ::Walk(unblock) [after 10 walk_unblock]
}

# Quitting is part of the walk: exit only notes that it was asked for.
rename exit walk_real_exit
proc exit {args} {
    lappend ::Walk(exits) $args
}

# ---- finding what a window offers ----

proc walk_descendants {w} {
    set all {}
    foreach child [winfo children $w] {
        lappend all $child {*}[walk_descendants $child]
    }
    return $all
}

# The widgets of a window: its descendants, not those of other windows
# (dialogs), but with its menus.
proc walk_widgets {top} {
    set all [list $top]
    foreach child [winfo children $top] {
        if {[winfo class $child] eq "Toplevel"} {
            continue
        }
        lappend all {*}[walk_widgets $child]
    }
    return $all
}

# Dialogs are toplevel windows other than the main window, the balloon and
# Tk's own.
proc walk_shown_dialogs {} {
    set shown {}
    foreach w [walk_descendants .] {
        if {[winfo class $w] eq "Toplevel" && $w ne ".balloon" && ![string match *__tk* $w]
                && [wm state $w] eq "normal"} {
            lappend shown $w
        }
    }
    return $shown
}

# Lists show their first item chosen, as a user picks one before pressing
# the buttons that act on it.
proc walk_choose_first_items {widgets} {
    foreach w $widgets {
        switch [winfo class $w] {
            Listbox {
                if {[$w size] > 0 && ![llength [$w curselection]]} {
                    $w selection set 0
                    event generate $w <<ListboxSelect>>
                }
            }
            Treeview {
                set items [$w children {}]
                if {[llength $items] && ![llength [$w selection]]} {
                    $w selection set [lindex $items 0]
                    $w focus [lindex $items 0]
                }
            }
        }
    }
    update
}

# A user's typing into a dialog's fields: a number goes up by one, a colour
# stays, other text gets one more letter; a choice of values takes the first.
proc walk_type_into_fields {widgets} {
    foreach w $widgets {
        set class [winfo class $w]
        if {$class ni {Entry TEntry TCombobox Text} || [$w cget -state] ne "normal"} {
            continue
        }
        if {$class eq "Text"} {
            $w insert end w
            continue
        }
        set var [$w cget -textvariable]
        if {$var eq ""} {
            continue
        }
        upvar #0 $var value
        if {$class eq "TCombobox"} {
            if {[llength [$w cget -values]]} {
                set value [lindex [$w cget -values] 0]
                event generate $w <<ComboboxSelected>>
            }
        } elseif {[string is integer -strict $value]} {
            incr value
        } elseif {[string is double -strict $value]} {
            set value [expr {$value + 1}]
        } elseif {![regexp {^#[0-9a-fA-F]{6}$} $value]} {
            append value w
        }
    }
    update
}

# The actions of a window: {menu path index}, {widget path}, {scale path},
# {bind tag sequence}, {protocol window}.
proc walk_actions {top} {
    set actions {}
    if {[wm protocol $top WM_DELETE_WINDOW] ne ""} {
        lappend actions [list protocol $top]
    }
    foreach w [walk_widgets $top] {
        switch [winfo class $w] {
            Menu {
                set last [$w index end]
                if {$last ne "none"} {
                    for {set i 0} {$i <= $last} {incr i} {
                        if {[$w type $i] in {command checkbutton radiobutton}} {
                            lappend actions [list menu $w $i]
                        }
                    }
                }
            }
            Button - Checkbutton - Radiobutton - TButton - TCheckbutton - TRadiobutton {
                lappend actions [list widget $w]
            }
            Scale - TScale {
                if {[$w cget -command] ne ""} {
                    lappend actions [list scale $w]
                }
            }
        }
        foreach sequence [bind $w] {
            if {$sequence ne "<Destroy>"} {
                lappend actions [list bind $w $sequence]
            }
        }
    }
    return $actions
}

# ---- running an action ----

# Tk's own bindings for every window (focus traversal, keys to the menus).
proc walk_tk_own {script} {
    return [string match tk::* [string trim $script]]
}

# A binding's script, of the widget or tag, with the % fields of an event at
# the middle of the widget, for a key the sequence names.
proc walk_binding_script {tag w sequence} {
    set key [lindex [split [string trim $sequence <>] -] end]
    set x [expr {[winfo width $w] / 2}]
    set y [expr {[winfo height $w] / 2}]
    set fields [list %% % %W $w %x $x %y $y %X [expr {[winfo rootx $w] + $x}] %Y [expr {[winfo rooty $w] + $y}] \
        %K $key %A [expr {[string length $key] == 1 ? $key : ""}] %b 1 %D 0 %d {} %s 0 %k 0 %t 0 %T 0 \
        %w [winfo width $w] %h [winfo height $w] %N 0 %B 0 %E 0 %M 0]
    set map {}
    foreach {field value} $fields {
        lappend map $field [expr {$field eq "%%" ? "%" : [list $value]}]
    }
    return [string map $map [bind $tag $sequence]]
}

proc walk_run {action} {
    set what [lrange $action 1 end]
    lassign $action kind w detail
    if {![winfo exists $w]} {
        return
    }
    switch $kind {
        menu {
            lappend what [$w entrycget $detail -label]
            if {[$w entrycget $detail -state] eq "disabled"} {
                set code [catch {uplevel #0 [$w entrycget $detail -command]} result]
            } else {
                set code [catch {$w invoke $detail} result]
            }
        }
        widget {
            if {[$w cget -state] eq "disabled"} {
                set code [catch {uplevel #0 [$w cget -command]} result]
            } else {
                set code [catch {$w invoke} result]
            }
        }
        protocol {
            set code [catch {uplevel #0 [wm protocol $w WM_DELETE_WINDOW]} result]
        }
        scale {
            # Dragged to its other end.
            set to [expr {[$w get] == [$w cget -to] ? [$w cget -from] : [$w cget -to]}]
            $w set $to
            set code [catch {uplevel #0 [linsert [$w cget -command] end $to]} result]
        }
        key {
            set code [catch {uplevel #0 [walk_binding_script all $w $detail]} result]
        }
        bind {
            set code [catch {uplevel #0 [walk_binding_script $w $w $detail]} result]
        }
    }
    # A binding may end with break or continue: not an error.
    if {$code == 1} {
        fail "$what: $result"
    }
    update
    incr ::Walk(actions)
}

# Runs each action of the main window, and each key bound for every
# window; after each, walks every dialog it opened.
proc walk_main {} {
    set actions [walk_actions .]
    foreach sequence [bind all] {
        if {![walk_tk_own [bind all $sequence]]} {
            lappend actions [list key . $sequence]
        }
    }
    foreach action $actions {
        walk_prepare
        walk_run $action
        walk_dialogs {}
    }
}

# Walks each shown dialog not yet walked since the main window's last
# action, twice: with its fields as they are, then with something typed
# into them. The dialogs a dialog opens are walked in turn.
proc walk_dialogs {walked} {
    foreach top [walk_shown_dialogs] {
        if {$top in $walked} {
            continue
        }
        lappend walked $top
        foreach typing {0 1} {
            if {![winfo exists $top]} {
                break
            }
            walk_choose_first_items [walk_widgets $top]
            if {$typing} {
                walk_type_into_fields [walk_widgets $top]
            }
            foreach action [walk_actions $top] {
                walk_run $action
                set walked [walk_dialogs $walked]
            }
        }
    }
    return $walked
}

array set Walk {actions 0 boxes {} cancelled {} exits {}}
walk_unblock
settle
record_sent
set stopped [catch walk_main problem]
after cancel $Walk(unblock)
rename exit {}
rename walk_real_exit exit
if {$stopped} {
    fail "the walk stopped: $::errorInfo"
}

set sent_names {}
foreach command $sent {
    dict set sent_names [lindex $command 0] 1
}
set missing {}
foreach command $commands {
    set sent_as [expr {[dict exists $same_as $command] ? [dict get $same_as $command] : $command}]
    if {$command ni $fed_by_core && ![dict exists $sent_names $sent_as]} {
        lappend missing $command
    }
}
check_equal $missing {} "commands that nothing in the interface sends"
check {$Walk(actions) > 100} "the walk ran the interface's actions: $Walk(actions)"
check_equal [llength $Walk(exits)] 3 "File > Quit, its key and closing the main window asked to end the program"
puts "walk: $Walk(actions) actions, [llength $Walk(boxes)] message boxes, [llength $sent] commands sent"
test_done
