// Splitting a line of text into blank-separated words, with double-quoted
// words that may hold blanks.
#pragma once

extern "C" {
// Splits line in place into at most max tokens. Answers the number of tokens
// (also stored in *count), or -1 when there are more than max (*count is then
// max). A token in double quotes runs to the next quote, carriage return,
// line feed or the end; inside it a backslash makes the next character literal.
int zv_get_tokens(char *line, int *count, char **tokens, int max);
}
