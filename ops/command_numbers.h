// The numbers a command takes as coordinates, angles, factors or distances:
// one that is not finite (NaN, an infinity, or a word too large for a float)
// is refused before anything is recorded, as the dialogs refuse it.
#pragma once

#include <initializer_list>

struct command_number {
    const char *name;
    float value;
};

// True when every number is finite; else "<command>: <name> must be a finite
// number, not <value>" for the first one that is not, on the status line.
bool command_numbers_finite(const char *command, std::initializer_list<command_number> numbers);
