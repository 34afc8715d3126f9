// The plug-in loader: finds the shared objects of the plugins folder, opens
// each with the dynamic loader, checks its entry points, runs its Init and
// keeps it in the list the scripts ask about.
#include "shell/plugins.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "core/command_result.h"
#include "core/filenames.h"
#include "core/home.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/world.h"

listitem *pluginlist = nullptr;

namespace {

// The loader's last error; it can have none to give.
std::string loader_error()
{
    const char *text = dlerror();
    return text ? text : "no error text from the dynamic loader";
}

// A function every plug-in exports, or null once its absence is printed.
void *required_function(void *handle, const char *name, const char *path)
{
    dlerror();
    void *fn = dlsym(handle, name);
    if (!fn)
        printf("%s not found in plugin file %s error: %s\n", name, path, loader_error().c_str());
    return fn;
}

char *copy_text(const std::string &text)
{
    char *copy = static_cast<char *>(myalloc((int)text.size() + 1));
    if (copy)
        memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

std::string slashes_forward(const char *path)
{
    std::string out = path;
    for (char &c : out)
        if (c == '\\')
            c = '/';
    return out;
}

plugin_t *find_plugin(const char *path)
{
    if (!path)
        return nullptr;
    for (listitem *p = pluginlist; p; p = p->next) {
        plugin_t *plugin = static_cast<plugin_t *>(p->data);
        if (strcmp(plugin->path, path) == 0)
            return plugin;
    }
    return nullptr;
}

void free_plugin(plugin_t *plugin)
{
    if (plugin->path)
        myfree(plugin->path);
    myfree(plugin);
}

// A plug-in's text entry as a new string; null without the entry. An
// entry that throws answers nothing, and the program goes on.
char *plugin_text(zv_plugin_text_fn fn)
{
    if (!fn)
        return nullptr;
    const char *text = nullptr;
    try {
        text = fn();
    } catch (...) {
        text = nullptr;
    }
    return copy_text(text ? text : "");
}

void answer_and_free(char *text)
{
    command_result_set(text);
    if (text)
        myfree(text);
}

}  // namespace

bool plugin_file_name(const char *name)
{
    size_t n = name ? strlen(name) : 0;
    return n >= 2 && strcmp(name + n - 2, ".p") == 0;
}

namespace {

// The two ways a file or folder can be someone else's to change: it belongs
// to another user than the user and root, or others may write to it (a
// group may hold other users, so group write counts as others').
std::string owned_by_others(const std::string &what, const struct stat &st)
{
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return what + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    return "";
}

std::string writable_by_others(const std::string &what, const struct stat &st)
{
    if (st.st_mode & S_IWOTH)
        return what + " can be changed by any user of this machine";
    if (st.st_mode & S_IWGRP)
        return what + " can be changed by the users of its group";
    return "";
}

std::string named(const std::string &real, const struct stat &st)
{
    return std::string(S_ISDIR(st.st_mode) ? "the folder " : "the file ") + real;
}

// Why someone besides the user and root could change the plug-in file, or
// the folder whose every file is loaded, or "": owned by the user or root
// and writable by nobody else. A sticky bit on that folder would still let
// others add files of their own, so it does not count there.
std::string changeable_by_others(const std::string &real, const struct stat &st)
{
    std::string what = named(real, st), why = owned_by_others(what, st);
    if (why.empty())
        why = writable_by_others(what, st);
    if (!why.empty() && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && (st.st_mode & (S_IWOTH | S_IWGRP)))
        why += " (its sticky bit does not stop them adding files)";
    return why;
}

// The same for a folder on the way up to `/`, whose entry below has already
// passed. Others who can write to it could rename or remove that entry and
// put their own in its place, unless the folder is sticky: then only the
// entry's owner, the folder's owner or root may, and both of those have
// been checked to be the user or root (as /tmp is).
std::string folder_above_changeable(const std::string &real, const struct stat &st)
{
    std::string what = named(real, st), why = owned_by_others(what, st);
    if (why.empty() && !(st.st_mode & S_ISVTX))
        why = writable_by_others(what, st);
    return why;
}

// Why the plug-in file (or the folder of plug-ins) `path` must not be
// trusted, or "" with *real set to it with every symlink resolved: the file
// is a regular file, it can be changed by no one but the user and root, and
// neither can the entry of any folder on its real path up to /.
std::string untrusted(const char *path, bool folder, std::string *real)
{
    char *resolved = path ? realpath(path, nullptr) : nullptr;
    if (!resolved)
        return std::string("it can't be opened: ") + strerror(path ? errno : ENOENT);
    std::string at = resolved;
    free(resolved);
    struct stat st;
    if (stat(at.c_str(), &st) != 0)
        return std::string("it can't be opened: ") + strerror(errno);
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return folder ? "it is not a folder" : "it is not a regular file";
    std::string why = changeable_by_others(at, st);
    for (std::string up = at; why.empty() && up != "/";) {
        size_t slash = up.rfind('/');
        up = slash == 0 ? "/" : up.substr(0, slash);
        if (stat(up.c_str(), &st) != 0)
            return "the folder " + up + " can't be read: " + strerror(errno);
        why = folder_above_changeable(up, st);
    }
    if (why.empty() && real)
        *real = at;
    return why;
}

}  // namespace

std::string plugin_file_unsafe(const char *path, std::string *real) { return untrusted(path, false, real); }

std::string plugin_folder_unsafe(const char *path) { return untrusted(path, true, nullptr); }

std::string plugin_folder()
{
    std::string home = ZORV_HOME ? ZORV_HOME : "";
    if (home.empty())
        return "plugins";
    char last = home.back();
    return home + (last == '/' || last == '\\' ? "" : "/") + "plugins";
}

int load_all_plugins()
{
    std::string folder = plugin_folder();
    printf("Loading plugins from: %s\n", folder.c_str());
    DIR *dir = opendir(folder.c_str());
    if (!dir) {
        printf("can't open plugin dir %s - no plugins will be loaded\n", folder.c_str());
        return 0;
    }
    // Anyone who may add a file here could have the program run it.
    std::string unsafe = plugin_folder_unsafe(folder.c_str());
    if (!unsafe.empty()) {
        printf("skipping the plugins of %s: %s\n", folder.c_str(), unsafe.c_str());
        closedir(dir);
        return 0;
    }
    while (struct dirent *entry = readdir(dir)) {
        if (!plugin_file_name(entry->d_name))
            continue;
        std::string path = folder + "/" + entry->d_name;
        debugf("found a plugin?  ('%s') - will try loading...", entry->d_name);
        plugin_load_info_t info = {entry->d_name, folder.c_str(), path.c_str()};
        plugin_load(path.c_str(), &info);
    }
    closedir(dir);
    return 1;
}

int plugin_load(const char *path, plugin_load_info_t *info)
{
    if (!path)
        return 0;
    debugf("attempting to load plugin '%s'", path);
    // A plug-in runs with the user's rights: one that someone else could
    // have written or replaced is not run, nor is anything but a regular
    // file (the loader would wait on a FIFO). What is loaded is the real
    // path that was checked, so nobody can swap a link in between.
    std::string real;
    std::string unsafe = plugin_file_unsafe(path, &real);
    if (!unsafe.empty()) {
        printf("not loading plugin '%s': %s\n", path, unsafe.c_str());
        return 0;
    }
    dlerror();
    void *handle = dlopen(real.c_str(), RTLD_NOW);
    if (!handle) {
        printf("failed to load plugin '%s'\nerror: %s\n", path, loader_error().c_str());
        return 0;
    }
    plugin_t *plugin = static_cast<plugin_t *>(myalloc(sizeof(plugin_t)));
    if (!plugin) {
        printf("can't allocate plugin\n");
        return 0;
    }
    memset(plugin, 0, sizeof *plugin);
    plugin->handle = handle;
    plugin->path = copy_text(slashes_forward(path));

    // Exit is looked for only once Init is found, so one missing function
    // gives one message.
    plugin->init = reinterpret_cast<zv_plugin_init_fn>(required_function(handle, "ZORVPluginInit", path));
    if (plugin->init)
        plugin->exit = reinterpret_cast<zv_plugin_exit_fn>(required_function(handle, "ZORVPluginExit", path));
    if (!plugin->exit) {
        free_plugin(plugin);
        return 0;
    }
    plugin->about = reinterpret_cast<zv_plugin_text_fn>(dlsym(handle, "ZORVPluginAbout"));
    plugin->info = reinterpret_cast<zv_plugin_text_fn>(dlsym(handle, "ZORVPluginInfo"));
    dlerror();

    // The shared object stays mapped whatever Init answers: what it has
    // registered by then (commands, menu entries, formats) stays in use. An
    // exception Init lets out is its failure, not the end of the program.
    std::string thrown;
    int result = -1;
    try {
        result = plugin->init(info);
    } catch (const std::exception &e) {
        thrown = std::string(": it threw an exception (") + e.what() + ")";
    } catch (...) {
        thrown = ": it threw an exception";
    }
    if (result == -1 || !thrown.empty()) {
        printf("\n%cInitialisation of plugin %s failed%s\n", 7, path, thrown.c_str());
        free_plugin(plugin);
        return 0;
    }
    if (char *about = plugin_text(plugin->about)) {
        printf("%s\n", about);
        myfree(about);
    }
    list_add_item(&pluginlist, plugin);
    printf("loaded plugin %s\n", plugin->path ? plugin->path : path);
    debugf("plugin %s OK!\n", path);
    return 1;
}

char *zv_get_plugin_list(void)
{
    std::string text;
    for (listitem *p = pluginlist; p; p = p->next)
        text += std::string("\"") + static_cast<plugin_t *>(p->data)->path + "\" ";
    return copy_text(text + "\n");
}

char *zv_get_plugin_info_all(void)
{
    std::string text = "\"";
    for (listitem *p = pluginlist; p; p = p->next) {
        plugin_t *plugin = static_cast<plugin_t *>(p->data);
        text += filename_get_file(plugin->path) + "\t\t";
        if (char *about = plugin_text(plugin->about)) {
            text += about;
            myfree(about);
        }
        text += "\n";
    }
    return copy_text(text);
}

char *zv_get_plugin_about(const char *path)
{
    plugin_t *plugin = find_plugin(path);
    return plugin ? plugin_text(plugin->about) : nullptr;
}

char *zv_get_plugin_info(const char *path)
{
    plugin_t *plugin = find_plugin(path);
    return plugin ? plugin_text(plugin->info) : nullptr;
}

void plugins_forget_all()
{
    for (listitem *p = pluginlist; p; p = p->next)
        free_plugin(static_cast<plugin_t *>(p->data));
    list_free(&pluginlist);
}

const char *zv_get_zorv_homedir(void) { return ZORV_HOME; }

object_t *zv_get_world(void) { return world; }

// ---- commands ----

void cmd_plugin_load(char *path)
{
    if (!path)
        return;
    std::string folder = filename_get_path(path), file = filename_get_file(path);
    plugin_load_info_t info = {file.c_str(), folder.c_str(), path};
    command_result_append_int(plugin_load(path, &info));
}

void cmd_get_plugin_list() { answer_and_free(zv_get_plugin_list()); }

void cmd_get_plugin_info_all() { answer_and_free(zv_get_plugin_info_all()); }

void cmd_get_plugin_about(char *path) { answer_and_free(zv_get_plugin_about(path)); }

void cmd_get_plugin_info(char *path) { answer_and_free(zv_get_plugin_info(path)); }
