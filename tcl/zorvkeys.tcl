# Keyboard shortcuts of the main window. Keys pressed over a view reach the
# views' own key handling; these are the application-wide ones.

proc keys_bind {} {
    bind all <Control-q> main_quit
    bind all <Control-comma> prefs_open
    bind all <F5> {view_redraw all}
    bind all <F1> help_list_commands
    bind all <Control-z> {edit_run undo}
    bind all <Control-y> {edit_run redo}
    bind all <Control-Z> {edit_run redo}
}
