# The file dialogs the core asks for (Tk's own), with the file-type list it
# sends, the type chosen last (fsBox(currentfilter), an index into that
# list) and the folder each kind of dialog used last.
#
# Tests and demonstrations answer the dialogs without a person: while
# fsBox(answers) holds names, each dialog takes the first of them as its
# answer instead of opening ("" is a cancelled dialog), and appends its
# title to fsBox(asked).

array set fsBox {currentfilter 0 answers {} asked {}}
# The answer each kind of dialog gave last ("" when it was cancelled).
array set fsBox {chosen,load "" chosen,import "" chosen,texture "" chosen,save "" chosen,export ""}

# The core's list "{ { description } { pattern } } ..." as Tk file types;
# "All files" comes last. A suffix matches in any case (MODEL.3DS, Scene.Dxf).
proc fsbox_filetypes {filters} {
    set types {}
    foreach pair $filters {
        lassign $pair description patterns
        set description [string trim $description]
        set globs {}
        foreach pattern $patterns {
            set glob [fsbox_any_case $pattern]
            if {$glob ni $globs} {
                lappend globs $glob
                set ::fsBox(shown,$glob) [fsbox_shown_pattern $pattern]
            }
        }
        if {$description ne "" && [llength $globs]} {
            lappend types [list $description $globs]
        }
    }
    if {[lsearch -exact -index 1 $types *] < 0} {
        lappend types {{All files} *}
    }
    return $types
}

# A suffix (".3ds" or "*.3ds") as a glob pattern that matches it in any
# case: "*.3[dD][sS]". Other patterns ("*") stay as they are; characters
# that glob would read are matched as themselves.
proc fsbox_any_case {pattern} {
    if {![regexp {^\*?(\..+)$} $pattern -> suffix] || [string match {*[*?]*} $suffix]} {
        return $pattern
    }
    set glob *
    foreach char [split $suffix ""] {
        set lower [string tolower $char]
        set upper [string toupper $char]
        if {$lower ne $upper} {
            append glob "\[$lower$upper\]"
        } elseif {$char in {[ ] \\ \{ \}}} {
            append glob "\\$char"
        } else {
            append glob $char
        }
    }
    return $glob
}

# How a pattern reads in the dialog's list of types: a suffix as "*.3ds".
proc fsbox_shown_pattern {pattern} {
    if {[regexp {^\*?(\..+)$} $pattern -> suffix]} {
        return "*[string tolower $suffix]"
    }
    return $pattern
}

# Tk names each type of its file dialog by the description followed by the
# patterns; there the patterns that match a suffix in any case read as the
# suffix ("*.zv", not "*.[zZ][vV]"). Long lists end in "..." as Tk's own do.
proc fsbox_type_labels {types} {
    set named {}
    foreach type [fsbox_tk_file_types $types] {
        lassign $type label globs
        set description [string range $label 0 [expr {[string last " (" $label] - 1}]]
        set list ""
        set seen {}
        foreach glob $globs {
            set text [expr {[info exists ::fsBox(shown,$glob)] ? $::fsBox(shown,$glob) : $glob}]
            if {$text in $seen} {
                continue
            }
            lappend seen $text
            if {$list ne "" && [string length "$list, $text"] > 40} {
                append list ", ..."
                break
            }
            append list [expr {$list eq "" ? $text : ", $text"}]
        }
        lappend named [list "$description ($list)" $globs]
    }
    return $named
}

proc fsbox_readable_types {} {
    auto_load ::tk::FDGetFileTypes
    if {[info commands fsbox_tk_file_types] eq "" && [info commands ::tk::FDGetFileTypes] ne ""} {
        rename ::tk::FDGetFileTypes ::fsbox_tk_file_types
        proc ::tk::FDGetFileTypes {types} {
            return [fsbox_type_labels $types]
        }
    }
}
fsbox_readable_types

# The suffix a file of a type list's format gets: the first of its
# patterns that names one (".vec" of ".vec .r2v", ".md2" of "*.md2"), else "".
proc fsbox_suffix {patterns} {
    if {[catch {lrange $patterns 0 end} patterns]} {
        return ""
    }
    foreach pattern $patterns {
        if {[regexp {^\*?(\.[^*?\[\]\\{}\s]+)$} $pattern -> suffix]} {
            return $suffix
        }
    }
    return ""
}

# The next queued answer, if there is one.
proc fsbox_queued_answer {title nameVar} {
    upvar 1 $nameVar name
    if {![llength $::fsBox(answers)]} {
        return 0
    }
    set name [lindex $::fsBox(answers) 0]
    set ::fsBox(answers) [lrange $::fsBox(answers) 1 end]
    lappend ::fsBox(asked) $title
    return 1
}

# The folder a kind of dialog opens in: the one it used last, else the
# folder setting of that kind, else the default folder.
proc fsbox_folder {kind} {
    if {[info exists ::fsBox(dir,$kind)] && [file isdirectory $::fsBox(dir,$kind)]} {
        return $::fsBox(dir,$kind)
    }
    foreach var [list prefs_${kind}_file_path prefs_default_dir] {
        if {[info exists ::$var] && [set ::$var] ne "" && [file isdirectory [set ::$var]]} {
            return [set ::$var]
        }
    }
    return [pwd]
}

proc fsbox_remember {kind name} {
    set folder [file dirname $name]
    set ::fsBox(dir,$kind) $folder
    if {[info exists ::prefs_${kind}_file_path]} {
        set ::prefs_${kind}_file_path $folder
    }
}

# One dialog: open or save, of a kind (load, import, texture, save, export).
# A save dialog writes one format, its first type: a name given without a
# suffix gets that format's.
proc fsbox_ask {kind mode title filters} {
    set suffix ""
    if {$mode eq "save" && ![catch {lindex $filters 0 1} patterns]} {
        set suffix [fsbox_suffix $patterns]
    }
    if {[fsbox_queued_answer $title name]} {
        if {$name ne "" && [file extension $name] eq ""} {
            append name $suffix
        }
        return [fsbox_chosen $kind $name]
    }
    set types [fsbox_filetypes $filters]
    set index $::fsBox(currentfilter)
    if {![string is integer -strict $index] || $index < 0 || $index >= [llength $types]} {
        set index 0
    }
    set ::fsBox(typename) [lindex $types $index 0]
    if {$mode eq "save"} {
        set command [list tk_getSaveFile -defaultextension $suffix]
    } else {
        set command tk_getOpenFile
    }
    set name [{*}$command -parent . -title $title -filetypes $types \
        -typevariable fsBox(typename) -initialdir [fsbox_folder $kind]]
    # What the dialog covered is painted again before the work it asked
    # for (a long load, say) begins.
    update
    for {set i 0} {$i < [llength $types]} {incr i} {
        if {[lindex $types $i 0] eq $::fsBox(typename)} {
            set ::fsBox(currentfilter) $i
        }
    }
    return [fsbox_chosen $kind $name]
}

proc fsbox_chosen {kind name} {
    set ::fsBox(chosen,$kind) $name
    if {$name ne ""} {
        fsbox_remember $kind $name
    }
    return $name
}

proc get_opentexturename {title filters} {
    return [fsbox_ask texture open $title $filters]
}

proc get_loadfilename {title filters} {
    return [fsbox_ask load open $title $filters]
}

proc get_importfilename {title filters} {
    return [fsbox_ask import open $title $filters]
}

proc get_savefilename {title filters} {
    return [fsbox_ask save save $title $filters]
}

proc get_exportfilename {title filters} {
    return [fsbox_ask export save $title $filters]
}

proc get_exportfolder {title} {
    if {![fsbox_queued_answer $title folder]} {
        set folder [tk_chooseDirectory -parent . -title $title -initialdir [fsbox_folder export]]
    }
    if {$folder ne ""} {
        set ::fsBox(dir,export) $folder
    }
    return $folder
}
