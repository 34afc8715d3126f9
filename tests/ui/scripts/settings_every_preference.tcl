# Every preference the program has, as it has them at run time (its linked
# prefs_ variables: the static table and what plug-ins add), has a field in
# the settings dialog, of its type, that shows its value and changes it:
# the value is set in the program, the dialog opened again shows it; then
# the field is edited as a user edits it, Apply pressed, and the preference
# checked, twice, the second time back to where it was. Every number has
# its range (a plug-in's may have none). Every field can be brought into
# view on an 800x600 screen.
settle
.mbar.file.menu invoke Settings...
wait_shown .prefs "File > Settings to open the dialog"
check {[winfo reqwidth .prefs] <= 800 && [winfo reqheight .prefs] <= 600} \
    "the dialog fits an 800x600 screen: [winfo reqwidth .prefs]x[winfo reqheight .prefs]"

set linked {}
foreach var [info vars ::prefs_*] {
    lappend linked [string range $var [string length ::prefs_] end]
}
set linked [lsort $linked]

# The type of each saved preference, as the program writes it into its
# settings file: TRUE or FALSE, 0x and hex digits, a quoted string, a
# number with six decimals, or a whole number.
zorv save_settings
set file [open [file join $env(HOME) .zorvprefs]]
gets $file header
set saved {}
while {[gets $file line] >= 0} {
    set value [string range $line [string first " " $line]+1 end]
    set type [expr {$value in {TRUE FALSE} ? "boolean"
        : [string match 0x* $value] ? "hex"
        : [string match {"*} $value] ? "string"
        : [string match *.?????? $value] ? "double" : "int"}]
    dict set saved [lindex $line 0] $type
}
close $file
check_equal $header "ZVPR 12" "the settings file's header"
check {[dict size $saved] > 200} "the settings file names the preferences: [dict size $saved]"
foreach name [dict keys $saved] {
    check {$name in $linked} "$name of the settings file is linked to prefs_$name"
}
check {"nudge_distance" in $linked} "the plug-in's preference is there too"

# The row types that show a preference of each type as it stands.
set row_types {boolean bool hex colour string string double double int {int bool choice}}

# Two values other than the current one, each valid for the field: a
# number within the field's range, another word of a choice, a colour,
# some more text, the other state of a switch.
proc other_values {name current} {
    set type $::Settings(type,$name)
    lassign [prefs_range $name] min max
    switch -- $type {
        bool {
            return [list [expr {!$current}] [expr {!$current}]]
        }
        choice {
            set words [lsearch -all -inline -not -exact [dict keys $::Settings(choices,$name)] $current]
            return [list [lindex $words 0] [lindex $words end]]
        }
        colour {
            return [lsearch -all -inline -not -exact {0x123456 0x654321 0xa0b0c0} [format 0x%06x $current]]
        }
        string {
            return [list "${current}a" "${current} b"]
        }
        int - double {
            set step [expr {$type eq "int" ? 1 : 0.25}]
            set candidates {}
            foreach k {1 -1 2 -2 3} {
                lappend candidates [expr {$current + $k * $step}]
            }
            if {$min ne ""} {
                lappend candidates $min $max [expr {$type eq "int" ? ($min + $max) / 2 : ($min + $max) / 2.0}]
            }
            set values {}
            foreach v $candidates {
                if {($min eq "" || ($v >= $min && $v <= $max)) && $v != $current && $v ni $values} {
                    lappend values $v
                }
            }
            return [lrange $values 0 1]
        }
    }
}

# Whether a preference holds a value (numbers compared as numbers).
proc same_value {name a b} {
    if {$::Settings(type,$name) eq "string"} {
        return [expr {$a eq $b}]
    }
    return [expr {![catch {expr {abs($a - $b) < 1e-9}} same] && $same}]
}

# What the field shows for a preference's value.
proc field_text {name value} {
    switch -- $::Settings(type,$name) {
        colour {
            return [format #%06x $value]
        }
        choice {
            return [dict get $::Settings(choices,$name) $value]
        }
    }
    return $value
}

# A user's edit of a field: a switch clicked when it is not as wanted, a
# word picked from a choice, the text of a field replaced by typing.
proc edit_field {name value} {
    set w $::Settings(widget,$name)
    prefs_show $name
    switch -- $::Settings(type,$name) {
        bool {
            if {$::Settings(value,$name) != $value} {
                $w invoke
            }
        }
        choice {
            $w set [field_text $name $value]
            event generate $w <<ComboboxSelected>>
        }
        default {
            $w delete 0 end
            $w insert 0 [field_text $name $value]
        }
    }
}

# Apply, when it takes every field; otherwise the fields it would refuse
# (with a message box waiting for a user), and nothing is pressed.
proc apply_fields {} {
    set refused {}
    foreach name [prefs_names] {
        if {[catch {prefs_field_value $name} why]} {
            lappend refused "$name: \"$::Settings(value,$name)\" is not $why"
        }
    }
    if {$refused eq ""} {
        .prefs.buttons.apply invoke
    }
    return $refused
}

set checked 0
foreach name $linked {
    if {![info exists Settings(widget,$name)] || ![winfo exists $Settings(widget,$name)]} {
        fail "no field in the settings dialog for the preference $name"
        continue
    }
    set type $Settings(type,$name)
    if {[dict exists $saved $name]} {
        set file_type [dict get $saved $name]
        check {$type in [dict get $row_types $file_type]} "the field of $name ($type) shows a $file_type"
    }
    check {$type ni {int double} || [prefs_range $name] ne "" || [info exists Settings(plugin,$name)]} \
        "the field of $name has its range"
    set original [set prefs_$name]
    lassign [other_values $name $original] first second
    if {$first eq "" || $second eq ""} {
        fail "no values to try for $name ($type, now $original)"
        continue
    }

    # Set in the program, shown by the dialog opened again.
    set prefs_$name $first
    .prefs.buttons.cancel invoke
    .mbar.file.menu invoke Settings...
    check_equal $Settings(value,$name) [field_text $name [set prefs_$name]] "the field of $name shows its value"

    # Reachable: on its tab, in view, on the screen.
    prefs_show $name
    update
    set w $Settings(widget,$name)
    check_equal [.prefs.tabs select] $Settings(tab,$name) "the tab of $name is shown"
    set page [winfo parent [winfo parent [lindex $Settings(row,$name) 0]]]
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    check {[winfo ismapped $w] && $x >= 0 && $y >= 0 && $x + [winfo width $w] <= 800
        && $y + [winfo height $w] <= 600} "the field of $name is on the screen at $x,$y"
    check {$y >= [winfo rooty $page] && $y + [winfo height $w] <= [winfo rooty $page] + [winfo height $page]} \
        "the field of $name is in the part of its page shown"

    # Changed through the field, then back; a switch is clicked three times.
    set edits [list $second $original]
    if {$type eq "bool"} {
        set edits [list $original $first $original]
    }
    foreach value $edits {
        edit_field $name $value
        check_equal [apply_fields] {} "Apply after the field of $name took [field_text $name $value]"
        check {[same_value $name [set prefs_$name] $value]} \
            "$name after its field took [field_text $name $value]: [set prefs_$name]"
    }
    incr checked
}
check_equal $checked [llength $linked] "every preference was tried"

# The colour button opens the colour chooser; the colour chosen there is
# the field's, and Apply sets it.
set Settings(find) ""
prefs_show uveditor_bgcol
proc choose_in_dialog {colour} {
    if {![winfo exists .__tk__color] || ![winfo ismapped .__tk__color]} {
        after 20 [list choose_in_dialog $colour]
        return
    }
    set entry .__tk__color.top.sel.ent
    focus -force $entry
    update
    $entry delete 0 end
    $entry insert 0 $colour
    event generate $entry <KeyPress-Return>
    update
    .__tk__color.bot.ok invoke
}
after 20 [list choose_in_dialog #102030]
$Settings(swatch,uveditor_bgcol) invoke
check_equal $Settings(value,uveditor_bgcol) #102030 "the colour chosen is in the field"
check_equal [$Settings(swatch,uveditor_bgcol) cget -background] #102030 "and on its button"
check_equal [apply_fields] {} "Apply after choosing a colour"
check_equal [hex_colour $prefs_uveditor_bgcol] #102030 "Apply sets the chosen colour"
# Text put in the field without a key (pasted with the middle button).
$Settings(widget,uveditor_bgcol) delete 0 end
$Settings(widget,uveditor_bgcol) insert 0 #405060
update
check_equal [$Settings(swatch,uveditor_bgcol) cget -background] #405060 "the button follows a pasted colour"

# The Find field keeps the settings whose label or name holds its text;
# tabs without one are disabled, Return goes to the first.
set size [list [winfo width .prefs] [winfo height .prefs]]
set Settings(find) "snap"
update
check_equal [list [winfo width .prefs] [winfo height .prefs]] $size "the dialog keeps its size while finding"
foreach name [prefs_names] {
    set shown [winfo ismapped [lindex $Settings(row,$name) 0]]
    if {[prefs_matches $name]} {
        if {$Settings(tab,$name) eq [.prefs.tabs select]} {
            check {$shown} "$name, which matches, is shown"
        }
    } else {
        check {!$shown} "$name, which does not match, is hidden"
    }
}
foreach {tab state} {Views normal Mouse normal Modelling normal Colours disabled Files disabled} {
    check_equal [.prefs.tabs tab [prefs_tab_page $tab] -state] $state "the $tab tab while finding snap"
}
check_equal [.prefs.find.count cget -text] "4 of [llength [prefs_names]] settings" "the count of settings found"
focus -force .prefs.find.e
update
event generate .prefs.find.e <KeyPress-Return>
update
check_equal [focus] $Settings(widget,gridsnap) "Return goes to the first setting found"
set Settings(find) "near_PIX"
update idletasks
check_equal [.prefs.find.count cget -text] "1 of [llength [prefs_names]] settings" "a name is found too, in any case"
check_equal [.prefs.tabs select] [prefs_tab_page Mouse] "the tab of the one found is shown"
set Settings(find) ""
update idletasks
check_equal [.prefs.find.count cget -text] "[llength [prefs_names]] settings" "every setting back"
foreach tab $Settings(tabs) {
    check_equal [.prefs.tabs tab [prefs_tab_page $tab] -state] normal "the $tab tab back"
}
test_done
