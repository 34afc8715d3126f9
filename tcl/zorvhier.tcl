# Select modes and the selection: the select-mode buttons of the status
# area, kept in step with the mode the core reports, the Select menu, the
# selection counts of the status area and the hierarchy window, which shows
# the object tree and selects, hides and orders its objects.

# Per mode: the word the core reports it by, its number and its label. The
# light mode (4) has no button: nothing can be selected in it.
array set Hier {
    modes {tree 0 Group object 1 Object surface 2 Surface vertex 3 Vertex}
    menu {
        {"Select all" select_all "select everything the select mode allows"}
        {"Clear selection" clear_selection "select nothing"}
        {"Select by name..." {ask select_by_name "Select by name"} "select the objects with a name"}
        {"Unselect by name..." {ask unselect_by_name "Unselect by name"}
            "remove the objects with a name from the selection"}
        -
        {"Select part-selected surfaces" select_part_selected_surfaces
            "select the surfaces that have a selected vertex"}
        {"Select surfaces by material..." material "select the surfaces of one material"}
    }
}
set UI(selectmode) tree

proc set_select_mode_ui {word} {
    set ::UI(selectmode) $word
}

# Every selection command of the menu, the buttons and the hierarchy
# window goes through here: a command's answer goes to the status line, a
# query's only back.
proc hier_run {args} {
    return [util_run {*}$args]
}

proc hier_query {args} {
    return [zorv {*}$args]
}

proc hier_set_mode {number} {
    hier_run set_select_mode $number
}

proc hier_build_status {parent} {
    set f [frame $parent.selectmode]
    foreach {word number label} $::Hier(modes) {
        radiobutton $f.$word -text $label -variable UI(selectmode) -value $word -indicatoron 0 \
            -padx 3 -pady 0 -borderwidth 1 -command [list hier_set_mode $number]
        pack $f.$word -side left
        balloon_help $f.$word "select mode: [string tolower $label]s"
    }
    return $f
}

proc hier_build_menu {mbar} {
    set m [util_menubar_menu $mbar select Select]
    foreach {word number label} $::Hier(modes) {
        $m add radiobutton -label "$label mode" -variable UI(selectmode) -value $word \
            -command [list hier_set_mode $number]
    }
    $m add separator
    util_menu_entries $m hier_menu_action $::Hier(menu)
}

# A menu action: a command, a name asked for one, or a material number.
proc hier_menu_action {action args} {
    switch -- $action {
        ask {
            lassign $args command title
            util_ask .askname $title "Object name:" "" [list hier_run $command]
        }
        material {
            util_ask .askmaterial "Select by material" "Material number:" [palette_current] \
                hier_select_material
        }
        default {
            hier_run $action
        }
    }
}

proc hier_select_material {number} {
    set number [string trim $number]
    if {![util_is_integer $number 0 999999999]} {
        display_message "not a material number: $number"
        return
    }
    scan $number %d number
    hier_run select_surfaces_by_material $number
}

# ---- the selection counts of the status area ----

set UI(selcount) ""

# As wide as the counts need: a large selection's counts are never cut.
proc hier_build_counts {parent} {
    return [util_status_field $parent.selcount UI(selcount) 0 \
        "selected objects, surfaces and vertices"]
}

proc hier_show_counts {} {
    set ::UI(selcount) [format "Sel %s obj, %s surf, %s vert" [hier_query selection_get_num_objects] \
        [hier_query selection_get_num_surfaces] [hier_query selection_get_num_vertices]]
}

# The core has changed the model or the selection: the counts and the
# hierarchy window (only while it is shown) follow once things are idle.
# Never at once: sync_ui may come from inside a command, and a command run
# there would leave its answer in place of that command's.
proc hier_sync {} {
    util_when_idle hier_show_counts
    if {[winfo exists .hier] && [wm state .hier] eq "normal"} {
        util_when_idle hier_refresh
    }
}

# ---- the hierarchy window ----

# Per button: its name, label, the command it sends for the chosen line's
# object ({ask command prompt}: with a text typed first, which the dialog
# offers as the object holds it), and its help. marks: the Selected column's box, unticked and
# ticked. closed,ID: that object's branch is folded.
array set Hier {
    actions {
        select Select object_select "select the chosen object"
        deselect Deselect object_deselect "take the chosen object out of the selection"
        hide Hide object_hide "hide the chosen object and everything in it"
        unhide Unhide object_unhide "show the chosen object and everything in it again"
        normals "Recalculate normals" object_calc_normals "recalculate the normals of the chosen object"
        head "Move to head" object_move_to_head "make the chosen object the first of its group"
        data Data... {ask object_set_data object_get_data "Data of the object:"}
            "type the data string of the chosen object, which exporters and plug-ins read"
    }
    marks {\u2610 \u2611}
    hint "Click a box in the Selected column (or press Space) to select or deselect an\
        object; the buttons act on the chosen line. A hidden object is not drawn; a locked\
        one is drawn but cannot be selected."
}

proc hier_open {} {
    util_open_dialog .hier hier_build_window hier_refresh
}

proc hier_close {} {
    wm withdraw .hier
}

proc hier_build_window {w} {
    toplevel $w
    wm title $w "ZORV hierarchy"
    wm protocol $w WM_DELETE_WINDOW hier_close
    set t $w.tree
    ttk::treeview $t -columns {type selected state} -selectmode browse -height 16 \
        -yscrollcommand [list $w.ys set]
    scrollbar $w.ys -command [list $t yview]
    $t heading #0 -text Name -anchor w
    $t column #0 -width 200
    foreach {column label width} {type Type 60 selected Selected 70 state "Hidden or locked" 150} {
        $t heading $column -text $label -anchor w
        $t column $column -width $width -stretch 0 -anchor w
    }
    $t tag configure hidden -foreground gray50
    bind $t <Button-1> {hier_click %x %y}
    bind $t <KeyPress-space> {hier_toggle [hier_chosen]; break}
    bind $t <<TreeviewSelect>> hier_show_buttons
    bind $t <<TreeviewOpen>> {hier_fold [hier_chosen] 0}
    bind $t <<TreeviewClose>> {hier_fold [hier_chosen] 1}
    label $w.hint -text $::Hier(hint) -anchor w -justify left -wraplength 460
    hier_build_buttons $w.buttons
    grid $t $w.ys -sticky nsew
    grid $w.hint - -sticky ew -padx 4
    grid $w.buttons - -sticky ew
    grid rowconfigure $w 0 -weight 1
    grid columnconfigure $w 0 -weight 1
}

proc hier_build_buttons {f} {
    frame $f
    foreach {name label command help} $::Hier(actions) {
        button $f.$name -text $label -command [list hier_act $command] -padx 4
        balloon_help $f.$name $help
        pack $f.$name -side left -padx 2 -pady 4
    }
    button $f.close -text Close -command hier_close
    pack $f.close -side right -padx 4 -pady 4
}

# The object of the chosen line, or "" when no line is chosen.
proc hier_chosen {} {
    set item [.hier.tree focus]
    return [expr {[string match o* $item] ? [string range $item 1 end] : ""}]
}

# The buttons act on the chosen line: Hide only while its object is shown,
# Unhide only while it is hidden.
proc hier_show_buttons {} {
    set id [hier_chosen]
    set state [expr {$id eq "" ? "disabled" : "normal"}]
    foreach {name label command help} $::Hier(actions) {
        .hier.buttons.$name configure -state $state
    }
    if {$id ne ""} {
        set hidden [expr {"hidden" in [hier_query object_get_hide_lock $id]}]
        .hier.buttons.hide configure -state [expr {$hidden ? "disabled" : "normal"}]
        .hier.buttons.unhide configure -state [expr {$hidden ? "normal" : "disabled"}]
    }
}

proc hier_fold {id closed} {
    if {$id eq ""} {
        return
    } elseif {$closed} {
        set ::Hier(closed,$id) 1
    } else {
        unset -nocomplain ::Hier(closed,$id)
    }
}

# A click on a line's Selected box selects or deselects its object; a click
# anywhere else only chooses the line.
proc hier_click {x y} {
    set t .hier.tree
    set item [$t identify item $x $y]
    if {$item ne "" && [$t identify column $x $y] eq "#2"} {
        hier_toggle [string range $item 1 end]
    }
}

# In group mode the whole tree under a top-level object is selected as
# one, so that object's state decides.
proc hier_toggle {id} {
    if {$id eq ""} {
        return
    }
    set probe $id
    if {$::UI(selectmode) eq "tree"} {
        set item o$id
        while {[.hier.tree parent $item] ne ""} {
            set item [.hier.tree parent $item]
        }
        set probe [string range $item 1 end]
    }
    set command [expr {[hier_query object_is_selected $probe] eq "true" ? "object_deselect" : "object_select"}]
    hier_run $command $id
    hier_changed
}

proc hier_act {command} {
    set id [hier_chosen]
    if {$id eq ""} {
        display_message "choose an object in the hierarchy first"
        return
    }
    if {[lindex $command 0] eq "ask"} {
        lassign $command ask command query prompt
        util_ask .askhier "[hier_query object_get_name $id] - ZORV hierarchy" $prompt \
            [hier_query $query $id] [list hier_act_with $command $id]
        return
    }
    hier_run $command $id
    hier_changed
}

# The typed text goes as one word, whatever it holds.
proc hier_act_with {command id text} {
    hier_run $command $id $text
    hier_changed
}

# These commands neither redraw nor tell the scripts; the views and every
# window that follows the model catch up here.
proc hier_changed {} {
    view_redraw all
    sync_ui
}

# Rebuilds the tree from the world down, keeping the chosen line, the
# folded branches and the scroll position. Breadth first through a queue,
# not recursion: groups may nest deeper than Tcl's recursion limit. Every
# parent's line is made before its children's, each family in child order.
proc hier_refresh {} {
    set t .hier.tree
    set chosen [$t focus]
    set top [lindex [$t yview] 0]
    $t delete [$t children {}]
    set queue {}
    foreach kid [hier_query object_get_children [hier_query get_world]] {
        lappend queue {} $kid
    }
    for {set i 0} {$i < [llength $queue]} {incr i 2} {
        lassign [lrange $queue $i [expr {$i + 1}]] parent id
        hier_insert_line $t $parent $id
        foreach kid [hier_query object_get_children $id] {
            lappend queue o$id $kid
        }
    }
    if {$chosen ne "" && [$t exists $chosen]} {
        $t focus $chosen
        $t selection set $chosen
    }
    $t yview moveto $top
    hier_show_buttons
}

# One line: the name (line breaks shown as blanks), the type, the Selected
# box and whether the object is hidden (not drawn), locked (drawn but not
# selectable) or both, asked only of an object out of reach; hidden lines
# are greyed.
proc hier_insert_line {t parent id} {
    set name [string map {\n " "} [hier_query object_get_name $id]]
    if {$name eq ""} {
        set name "(no name)"
    }
    set selected [expr {[hier_query object_is_selected $id] eq "true"}]
    set state {}
    if {[hier_query object_is_visible $id] eq "true"} {
        set state [hier_query object_get_hide_lock $id]
    }
    set values [list [hier_query object_get_type $id] [lindex $::Hier(marks) $selected] [join $state " and "]]
    $t insert $parent end -id o$id -text $name -values $values -open [expr {![info exists ::Hier(closed,$id)]}] \
        -tags [expr {"hidden" in $state ? "hidden" : ""}]
}
