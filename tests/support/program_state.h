// Every test of a test program starts from the program-wide state the
// program had before its first test, whatever ran before it and in which
// order: the model, the palette, the texture table (and the OpenGL 1.0 ways
// a test may force, with the textures built again), the undo lists, the
// selection, the preferences, the hooks, the views' switches, the tools and
// the 3D view's mouse, and the process's own settings (environment, locale,
// folder, umask). The test programs' main installs it. Every other writable
// global of the program is declared kept in support/program_globals.cpp,
// which a test holds against the library's symbols.
#pragma once

#include <string>
#include <vector>

// Remembers the state as it is now as the one every later test starts from.
// Called once by the reset itself before the first test; a test program
// whose shared set-up is made once for all its tests (views opened, a
// palette built) calls it again after that set-up, so that the set-up stays.
// The kept world is kept by its address: such a set-up should make no world,
// since a test that clears or opens a model frees the world it replaces.
void keep_program_state_as_start();

// Puts the state back as it was kept. Tables grown since are cut back to
// their kept length and what they held beyond it is freed; values are
// restored. Registrations (texture loaders, selection callbacks, file
// formats) stay: tests make those once for the whole run.
void reset_program_state();

// Frees the palette entries past the first `length`: the program's palette
// only grows, and a test that counts its blocks gives back the materials it
// made for itself.
void cut_palette_back(int length);

// Every global the reset puts back, by the name the library's symbol table
// gives it (see support/program_globals.h).
std::vector<std::string> globals_the_reset_restores();

// Makes reset_program_state run before each test (keeping the state first,
// before the first test).
void reset_program_state_before_each_test();
