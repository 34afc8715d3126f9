// What ties the preferences to the user interface: the save_settings
// command, which also keeps the windows' places. The record, its table, the
// lookups and the file itself are in core/prefs.h.
#pragma once

int save_prefs();  // handler of save_settings
