# Every command of `zorv list` is reached from a menu, a button, a key or
# a window: its name stands in a procedure of the scripts (comments left
# out) or in one of their tables (the global variables named with a
# capital). The surface filters' command is the one exception: the core
# hands it to each filter's Surface entry (help_file_tools.tcl runs one).
settle
set fed_by_core {execute_surface_filter}

set commands {}
foreach line [split [zorv list] \n] {
    if {$line ne ""} {
        lappend commands [lindex [split $line " "] 0]
    }
}
check {[llength $commands] >= 100 && "undo" in $commands} "zorv list names the commands: [llength $commands]"

set source ""
foreach proc [info procs] {
    foreach line [split [info body $proc] \n] {
        if {![string match "#*" [string trimleft $line]]} {
            append source $line\n
        }
    }
}
foreach name [info globals {[A-Z]*}] {
    append source [expr {[array exists ::$name] ? [array get ::$name] : [set ::$name]}]\n
}

proc mentioned {command} {
    return [regexp "(^|\[^a-z0-9_\])${command}(\$|\[^a-z0-9_\])" $::source]
}
set missing {}
foreach command $commands {
    if {$command ni $fed_by_core && ![mentioned $command]} {
        lappend missing $command
    }
}
check_equal $missing {} "commands that nothing in the interface reaches"
check {![mentioned object_get_subdivision]} "a name is matched only as a whole word"
test_done
