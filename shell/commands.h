// The commands the scripts run through the Tcl word `zorv`: the static table,
// the commands added at run time, and the dispatcher that converts the words
// by a command's argument template and calls its handler.
#pragma once

#include <set>
#include <string>

#include "core/list.h"

// One command. A handler is called through the signature its template
// spells: one argument per template character, 'd' int, 'f' float and
// 's' char * (the word itself, not a copy); a null template calls fn();
// "argv" calls fn(int argc, char **argv) with the command name as argv[0].
// Whatever a handler returns is ignored.
struct command_t {
    const char *name;
    void *fn;
    int nargs;                 // words after the command name
    const char *arg_template;  // or null
    const char *usage;         // or null
    const char *description;   // or null
};

// The built-in commands in their stored order, which `list` prints.
extern command_t commands[];
extern const int num_commands;
// command_t *: commands added at run time, newest first. Never shrinks.
extern listitem *usercommands;

// The command of that exact name: user commands first, so one of them
// overrides a built-in of the same name.
command_t *find_command(const char *name);
// Runs the command named by argv[0]; argc counts the name. Answers 1 when the
// handler ran (or there was nothing to do), 0 when the dispatcher refused.
// The command result is cleared first and holds the answer afterwards.
int do_command(int argc, char **argv);
// Handler of `list`: one line per command, "name usage description".
void list_commands();

// What a command may change, for the views: whether they must look at the
// model again after it. The dispatcher bumps core/changes.h's counters by it
// once the handler is done.
enum command_reach { CHANGES_NOTHING_DRAWN, CHANGES_SELECTION, CHANGES_GEOMETRY };
command_reach command_reach_of(const char *name);
// The commands that change nothing the views draw of the model: the drawing
// caches keep what they hold across them, so none of them may touch the
// model (tests/display/cache_contract_test.cpp runs each one).
const std::set<std::string> &commands_changing_nothing_drawn();

extern "C" {
// Adds a user command; every string is copied and null stays null.
void zv_add_command_full(const char *name, void *fn, int nargs, const char *arg_template,
                         const char *usage, const char *description);
// A user command without arguments, described as "user command".
void zv_add_command(const char *name, void *fn);
// Gives the command found by find_command a new handler; its arity and
// template stay. Answers 1, or 0 when no command has that name.
int zv_replace_command_function(const char *name, void *fn);
}
