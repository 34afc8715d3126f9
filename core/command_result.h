// The result string of the command being run: handlers append to it and the
// command procedure hands it back to the scripts.
#pragma once

// The current result, or null when nothing was appended since the last clear.
const char *command_result_get();
void command_result_clear();
// Replaces the result with a copy of text; a null text leaves it null.
const char *command_result_set(const char *text);
// A null text changes nothing. Each answers the result.
const char *command_result_append_string(const char *text);
const char *command_result_append_int(int value);    // "%d"
const char *command_result_append_float(float value);  // "%f"
const char *command_result_append_hex(int value);      // "%x"
// Formats with printf rules and appends; the text may be of any length.
const char *command_result_appendf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
