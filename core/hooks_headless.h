// The headless implementation of the user-interface hooks: it records every
// call as the list of words the Tcl side would receive, for tests and for
// running the core without a display.
#pragma once

#include <map>
#include <string>
#include <vector>

using hook_call = std::vector<std::string>;

const std::vector<hook_call> &headless_calls();
void headless_clear();
// Calls whose first word is `name`, in order.
std::vector<hook_call> headless_calls_named(const std::string &name);
// The answer tcl_call and tcl_command give for a procedure (first word);
// unset procedures answer the empty string.
void headless_set_answer(const std::string &proc, const std::string &answer);
void headless_clear_answers();
// Echo message_dialog texts to standard output (as the core does before the
// interpreter exists); on by default.
void headless_set_echo(bool on);
