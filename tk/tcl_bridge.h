// What the rest of the program uses of the Tcl side: calls of script
// procedures, Tcl variables, timers, events and the main window's place.
// Each call does nothing (or answers empty) while there is no interpreter.
// The interpreter itself is in tk/tcl_interp.h.
#pragma once

#include <string>
#include <vector>

void tcl_trace_error(const char *where);
const char *tcl_eval_file(const char *path);  // the interpreter's result
void tcl_update();
void handle_tcl_events();
// Calls a script procedure at the global level with each word as one
// argument, exactly as given: nothing in a word is substituted or run.
// Answers the interpreter's result.
const char *tcl_eval_words(const std::vector<std::string> &words);
// Runs fixed command text at the global level; never paste outside text
// into it. Answers the interpreter's result.
const char *tcl_eval_text(const std::string &text);
// A timer of the event loop calling fn(data) once; answers its token, or
// null when there is no interpreter (nothing is scheduled then).
void *tcl_create_timer(int milliseconds, void (*fn)(void *), void *data);
// A token of a timer that has not run yet; null does nothing.
void tcl_delete_timer(void *token);
void tcl_set_string(const char *name, const char *value);  // null sets ""
const char *tcl_get_string(const char *name);              // null when unset
void tcl_set_int(const char *name, int value);
// Calls of script procedures (tcl_call) are numbered from 1 as they start.
// A failed call answers its error text, so a caller that reads the answer
// asks whether its own call (number tcl_calls_made() + 1 when it starts) is
// the last that failed.
unsigned long tcl_calls_made();
unsigned long tcl_last_failed_call();
void tcl_get_window_coors(int *x, int *y);
void tcl_get_window_size(int *width, int *height);
