# Rendering the model with an outside renderer (File > Render): the model
# is written through the exporter named by render_type into render_filename,
# then the renderer runs in the background, with the scene file's full path
# as one argument after its command and options. What it prints goes to the
# message log; the status line follows its progress and says how it ended.
# Its settings are on the Advanced tab of the settings.

# channel: the pipe from the running renderer ("" when none runs); program:
# its command's first word as written, name: that word's last part, which
# leads its lines in the log; file: the scene file; pending: output not yet
# ended by a newline.
array set Render {channel "" program "" name "" file "" pending ""}

proc render_call {args} {
    return [zorv {*}$args]
}

proc render_settings {} {
    prefs_open
    prefs_show render_command_new
}

# The renderer's command and options as shell text, theirs to write. The
# renderer always runs in the background here: an "&" ending the text, as
# the default options have, asked for just that.
proc render_shell_text {} {
    set text "[string trim $::prefs_render_command_new] [string trim $::prefs_render_command_param]"
    regsub {(^|\s)&\s*$} $text {} text
    return [string trim $text]
}

# The first word of the renderer's command, to name it in a message.
proc render_program {} {
    regexp {^\S*} [string trim $::prefs_render_command_new] word
    return $word
}

proc render_start {} {
    if {$::Render(channel) ne ""} {
        display_message "Render: the last render is still running - it goes on"
        return 0
    }
    set type $::prefs_render_type
    set file $::prefs_render_filename
    if {[render_program] eq ""} {
        return [render_refused "no renderer command is set (Renderer command)"]
    }
    if {$file eq ""} {
        return [render_refused "no scene file is set (Renderer scene file)"]
    }
    if {$type ni [file_quoted_words [render_call exporters_get_names]]} {
        return [render_refused "no export format has the id \"$type\" (Renderer scene format)"]
    }
    # One full path for the exporter and the renderer: a "~" the user typed
    # means the home folder to both.
    if {[catch {file normalize $file} path]} {
        return [render_refused "the scene file $file cannot be used: $path (Renderer scene file)"]
    }
    if {[render_call exporter_write_file $type $path] ne "1"} {
        display_message "Render: the scene could not be written to $file - nothing was rendered"
        return 0
    }
    return [render_run [render_shell_text] $path]
}

proc render_refused {why} {
    display_message "Render: $why - see File > Render settings"
    return 0
}

# The file goes to the shell as an argument of its own ("$1"), never into
# its text. The text starts on the script's second line: a first word that
# Tcl would take for a redirection (<, >, |) reaches the shell as written.
# The full path never begins with "-" or "+", which a renderer would read
# as an option.
proc render_run {text path} {
    set script "# the renderer of ZORV's File > Render\n$text \"\$1\""
    if {[catch {open |[list /bin/sh -c $script zorv-render $path < /dev/null 2>@1] r} channel]} {
        display_message "Render: the shell could not be started: $channel"
        return 0
    }
    fconfigure $channel -blocking 0 -translation lf
    set program [render_program]
    array set ::Render [list channel $channel program $program name [file tail $program] file $path \
        pending ""]
    fileevent $channel readable [list render_output $channel]
    display_message "Render: $::Render(name) is rendering [file tail $path]"
    return 1
}

# Whole lines go to the log. A renderer redraws its progress on one line
# with carriage returns: the log keeps the last state of such a line, and
# the status line shows each state as it comes.
proc render_output {channel} {
    append ::Render(pending) [read $channel]
    set lines [split $::Render(pending) \n]
    set ::Render(pending) [lindex $lines end]
    foreach line [lrange $lines 0 end-1] {
        set shown [render_last_state $line]
        if {$shown ne ""} {
            messages_log "$::Render(name): $shown"
        }
    }
    set progress [render_last_state $::Render(pending)]
    if {$progress ne ""} {
        status_hint "$::Render(name): $progress"
    }
    if {[eof $channel]} {
        render_finished $channel
    }
}

proc render_last_state {line} {
    foreach state [lreverse [split $line \r]] {
        if {[string trim $state] ne ""} {
            return [string trimright $state]
        }
    }
    return ""
}

# The renderer has closed its output: its exit status says how it went.
proc render_finished {channel} {
    set last [render_last_state $::Render(pending)]
    if {$last ne ""} {
        messages_log "$::Render(name): $last"
    }
    fconfigure $channel -blocking 1
    set status 0
    if {[catch {close $channel} problem options]} {
        lassign [dict get $options -errorcode] kind pid code
        set status [expr {$kind eq "CHILDSTATUS" ? $code : -1}]
    }
    set name [file tail $::Render(file)]
    array set ::Render {channel "" pending ""}
    switch -- $status {
        0 {
            display_message "Render: $::Render(name) has finished rendering $name"
        }
        126 - 127 {
            set what [expr {$status == 127 ? "was not found" : "could not be run"}]
            display_message "Render: the renderer \"$::Render(program)\" $what"
            tk_messageBox -parent . -icon error -title "Render" -message "The renderer\
                \"$::Render(program)\" $what.\n\nSet its command in File > Render settings (Renderer command)."
        }
        -1 {
            display_message "Render: $::Render(name) was stopped: $problem"
        }
        default {
            display_message "Render: $::Render(name) ended with status $status - what it said is in\
                Help > Messages"
        }
    }
}
