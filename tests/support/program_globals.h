// The program's writable globals as its library's symbol table shows them,
// and the ones the test reset leaves alone on purpose. Together with what
// the reset restores (support/program_state.h) they must cover every one:
// tests/core/program_state_test.cpp fails, naming it, on a global that is
// neither.
#pragma once

#include <map>
#include <string>
#include <vector>

// The name under which a global is listed: its plain name for one the whole
// program sees ("world", "prefs"); "file.cpp: name" for one private to a
// file ("undo.cpp: undo_list"); "file.cpp: function::name" for a static
// inside a function, with template and parameter lists left out (every
// instance of a template shares the entry). "" for a symbol that is not a
// writable global of the program: code, constants (also those relocated
// once at load), the compiler's guard variables, type information and
// tables, the standard library's and the sanitizers' own symbols.
//   member:    the object file in the library ("undo.cpp.o")
//   kind:      nm's symbol class (upper case: seen by the whole program)
//   section:   the section the symbol is in (".bss", ".data", ...)
//   demangled: the symbol's C++ name
std::string global_entry_name(const std::string &member, char kind, const std::string &section,
                              const std::string &demangled);

// Every writable global of the static library at `path`, by entry name,
// with the object file that defines it. Runs binutils' nm; on failure the
// map is empty and `problem` says why.
std::map<std::string, std::string> writable_globals_of(const std::string &path, std::string *problem);

// A global the reset does not put back, and why that is right.
struct kept_global {
    const char *name;  // as global_entry_name gives it
    const char *why;
};
const std::vector<kept_global> &globals_kept_between_tests();
