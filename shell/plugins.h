// The plug-in loader: shared objects named "*.p" in the home directory's
// plugins folder, loaded at start-up (or one at a time by the command
// plugin_load), initialised once and kept for the rest of the run.
//
// A plug-in exports, with C linkage:
//   int ZORVPluginInit(void *info)   required; info is a plugin_load_info_t.
//                                    -1 refuses the plug-in, anything else
//                                    accepts it.
//   void ZORVPluginExit(void)        required; looked up, never called.
//   char *ZORVPluginAbout(void)      optional; a line printed after loading,
//                                    shown in the Plug-ins window.
//   char *ZORVPluginInfo(void)       optional; a longer description.
// During its Init a plug-in calls the program's zv_ functions to add
// commands, menu entries, importers, exporters, surface filters, texture
// loaders and preferences.
#pragma once

#include <string>

#include "core/list.h"
#include "core/types.h"

extern "C" {

// Handed to ZORVPluginInit; the strings are valid only during the call.
struct plugin_load_info_t {
    const char *filename;   // the directory entry's name ("tools.p")
    const char *directory;  // the folder it was found in
    const char *path;       // the full path that was loaded
};

typedef int (*zv_plugin_init_fn)(void *info);
typedef void (*zv_plugin_exit_fn)(void);
typedef char *(*zv_plugin_text_fn)(void);

// One loaded plug-in. Records are never removed and plug-ins never unloaded.
struct plugin_t {
    zv_plugin_init_fn init;
    zv_plugin_exit_fn exit;
    zv_plugin_text_fn about;  // or null
    zv_plugin_text_fn info;   // or null
    void *handle;             // the dynamic loader's
    char *path;               // myalloc; backslashes made slashes
};

// Each a new myalloc string the caller frees.
// "\"PATH\" " per plug-in in load order, then "\n".
char *zv_get_plugin_list(void);
// A double quote (never closed), then per plug-in: its file name, two tabs,
// its about text, "\n".
char *zv_get_plugin_info_all(void);
// The about (info) text of the plug-in whose stored path is exactly `path`;
// null when there is none or it has no such entry.
char *zv_get_plugin_about(const char *path);
char *zv_get_plugin_info(const char *path);

const char *zv_get_zorv_homedir(void);
// The current world: clearing the model and whole-model undo replace it, so
// plug-ins ask for it each time instead of keeping it.
object_t *zv_get_world(void);
}

// plugin_t *, in load order.
extern listitem *pluginlist;

// The folder the plug-ins are loaded from: ZORV_HOME + "/plugins", or
// "plugins" without a home directory.
std::string plugin_folder();
// Loads every "*.p" of the plugin folder in directory order. Answers 1 when
// the folder could be read, 0 otherwise (also when it or a folder above it
// is not safe, as plugin_folder_unsafe says).
int load_all_plugins();
// Loads, checks and initialises one plug-in; answers 1 when it was loaded.
// A plug-in refused after it was opened (its Init answered -1 or threw)
// stays mapped (what it registered stays in use) but is not listed.
int plugin_load(const char *path, plugin_load_info_t *info);
// The name test of the folder loader: ends in ".p" exactly.
bool plugin_file_name(const char *name);
// Why the plug-in file at path must not be loaded, or "" when it may, with
// *real set to the path with every symlink resolved (what is loaded). It
// must be a regular file owned by the user or root and writable by no one
// else, and every folder above its real place up to / must belong to the
// user or root and be writable by no one else, unless it is sticky (as /tmp
// is: there only an entry's owner may rename or remove it).
std::string plugin_file_unsafe(const char *path, std::string *real);
// The same for the folder the plug-ins are loaded from, which itself must be
// writable by no one else, sticky or not: others could add files to it.
std::string plugin_folder_unsafe(const char *path);

// Empties the list and frees its records; the shared objects stay mapped. A
// test starts from a known state with it: the program never removes one.
void plugins_forget_all();

// ---- command handlers ----

// plugin_load: the info record is built from the path.
void cmd_plugin_load(char *path);
void cmd_get_plugin_list();
void cmd_get_plugin_info_all();
void cmd_get_plugin_about(char *path);
void cmd_get_plugin_info(char *path);
