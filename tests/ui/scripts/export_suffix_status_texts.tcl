# The export dialog: a name typed (or chosen) without a suffix gets the
# format's, a written export says so on the status line and a failed one
# says why; the list of formats scrolls when it is longer than the dialog;
# the exporters' ids and descriptions are only ever handled as text.
settle
set folder $env(ZORV_TEST_FOLDER)
zorv create_box

proc choose_format {id} {
    set index [lsearch -index 0 $::File(export_formats) $id]
    .export.list selection clear 0 end
    .export.list selection set $index
    event generate .export.list <<ListboxSelect>>
}

.mbar.file.menu invoke Export...
wait_shown .export "File > Export... to open the export dialog"

# Typed names: without a suffix the format's is added (and shown in the
# field); a suffix typed is kept; a point in a folder's name is no suffix.
file mkdir [file join $folder folder.d]
foreach {id typed written} {
    POV plain plain.pov
    TRI "two words" "two words.tri"
    POV kept.txt kept.txt
    3DS folder.d/model folder.d/model.3ds
} {
    choose_format $id
    set File(export_name) [file join $folder $typed]
    check_equal [.export.buttons.write invoke] 1 "$typed exports"
    check [file exists [file join $folder $written]] "$typed was written as $written"
    check_equal $File(export_name) [file join $folder $written] "the field shows the name written"
    set desc [lindex [lsearch -inline -index 0 $File(export_formats) $id] 1]
    check_equal $UI(message) "model exported as $desc to [file tail $written]" "the status line says where $typed went"
}

# The suffix a format gives: its first, from a suffix or a pattern; none
# from what names no single suffix.
foreach {patterns suffix} {
    .pov .pov
    ".vec .r2v" .vec
    *.md2 .md2
    * ""
    ".a[1] .b" .b
    "" ""
} {
    check_equal [fsbox_suffix $patterns] $suffix "the suffix of '$patterns'"
}
check_equal [fsbox_suffix "\{.x"] "" "no suffix from a text that is no list"

# The exporter's own dialog: a name chosen without a suffix gets it too.
choose_format TRI
set fsBox(answers) [list [file join $folder chosen]]
.export.buttons.choose invoke
settle
check_equal [lindex $fsBox(asked) end] "Export Triangle" "the exporter asked for a name"
check [file exists [file join $folder chosen.tri]] "the chosen name got the format's suffix"
check_equal $UI(message) "model exported as Triangle to chosen.tri" "the status line says so"

# A failed export says why in a box and claims nothing on the status line.
display_message ""
set File(export_name) [file join $folder "no such folder" out]
set box [answering ok {set wrote [.export.buttons.write invoke]} "an export into a missing folder"]
check_equal $wrote 0 "the export failed"
check {[string match "File error: can't open file '*no such folder/out.tri' writing - No such file or directory*" $box]} \
    "the box says why: $box"
check_equal $UI(message) "" "no success is reported"

# Twelve formats in a list eight rows high: the list scrolls. A dialog tall
# enough for all of them needs no scrollbar.
settle
check {[winfo ismapped .export.scroll]} "the list of formats has a scrollbar"
.export.list see end
settle
check {[lindex [.export.list yview] 1] == 1.0} "the scrollbar reaches the last format"
.export.list configure -height 20
settle
check {![winfo ismapped .export.scroll]} "no scrollbar when every format shows"
.export.list configure -height 8
.export.buttons.close invoke

# Exporters whose ids and descriptions hold brackets, dollar signs, quotes,
# backslashes or numbers in other notations are listed and run as they
# stand: nothing in them is evaluated or read as a number.
set touched [file join $folder touched]
set hostile [list 0x10 "\[exec touch $touched\]" "\$env(HOME)" "say \"hi\" \\"]
proc quoted_words {words {lead ""}} {
    set text ""
    foreach word $words {
        append text "\"$lead[string map {\\ \\\\ \" \\\"} $word]\" "
    }
    return $text
}
rename zorv zorv_real
proc zorv {args} {
    switch -- [lindex $args 0] {
        exporters_get_names {return [quoted_words $::hostile]}
        exporters_get_descs {return [quoted_words [lreverse $::hostile] " "]}
        exporters_get_suffixes {return [quoted_words {.a .b .c .d}]}
        exporter_write_file {
            lappend ::written [lrange $args 1 end]
            return 0
        }
    }
    return [zorv_real {*}$args]
}
set written {}
check_equal [file_export_formats] [lmap id $hostile desc [lreverse $hostile] {list $id $desc}] \
    "the formats are read as the core quotes them"
.mbar.file.menu invoke Export...
check_equal [.export.list get 1] "[lindex $hostile 2] ([lindex $hostile 1])" "the dialog lists them as they are"
foreach index {0 1 2 3} suffix {.a .b .c .d} {
    .export.list selection clear 0 end
    .export.list selection set $index
    set File(export_name) [file join $folder odd]
    .export.buttons.write invoke
    check_equal [lindex $written end] [list [lindex $hostile $index] [file join $folder odd$suffix]] \
        "the export of format $index is asked for by its id as it stands"
}
rename zorv ""
rename zorv_real zorv
.export.buttons.close invoke
check {![file exists $touched]} "nothing in the texts ran"
test_done
