// The plug-in loader: finds the shared objects of the plugins folder, opens
// each with the dynamic loader, checks its entry points, runs its Init and
// keeps it in the list the scripts ask about.
#include "shell/plugins.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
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

// A plug-in's text entry as a new string; null without the entry.
char *plugin_text(zv_plugin_text_fn fn)
{
    if (!fn)
        return nullptr;
    const char *text = fn();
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

std::string plugin_path_unsafe(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return "";  // the loader says why it cannot be opened
    if ((st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX))
        return std::string(S_ISDIR(st.st_mode) ? "folder " : "file ") + path +
               " can be changed by any user of this machine";
    return "";
}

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
    std::string unsafe = plugin_path_unsafe(folder.c_str());
    if (!unsafe.empty()) {
        printf("skipping the plugins: the %s\n", unsafe.c_str());
        return 0;
    }
    DIR *dir = opendir(folder.c_str());
    if (!dir) {
        printf("can't open plugin dir %s - no plugins will be loaded\n", folder.c_str());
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
    // A plug-in runs with the user's rights: one that anybody could have
    // replaced is not run. Its folder counts as much as the file.
    std::string unsafe = plugin_path_unsafe(path);
    if (unsafe.empty())
        unsafe = plugin_path_unsafe(filename_get_path(path).c_str());
    if (!unsafe.empty()) {
        printf("not loading plugin '%s': the %s\n", path, unsafe.c_str());
        return 0;
    }
    dlerror();
    void *handle = dlopen(path, RTLD_NOW);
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

    dlerror();
    plugin->init = reinterpret_cast<zv_plugin_init_fn>(dlsym(handle, "ZORVPluginInit"));
    if (!plugin->init) {
        printf("ZORVPluginInit not found in plugin file %s error: %s\n", path, loader_error().c_str());
        free_plugin(plugin);
        return 0;
    }
    dlerror();
    plugin->exit = reinterpret_cast<zv_plugin_exit_fn>(dlsym(handle, "ZORVPluginExit"));
    if (!plugin->exit) {
        printf("ZORVPluginExit not found in plugin file %s error: %s\n", path, loader_error().c_str());
        free_plugin(plugin);
        return 0;
    }
    plugin->about = reinterpret_cast<zv_plugin_text_fn>(dlsym(handle, "ZORVPluginAbout"));
    plugin->info = reinterpret_cast<zv_plugin_text_fn>(dlsym(handle, "ZORVPluginInfo"));
    dlerror();

    // The shared object stays mapped whatever Init answers: what it has
    // registered by then (commands, menu entries, formats) stays in use.
    if (plugin->init(info) == -1) {
        printf("\n%cInitialisation of plugin %s failed\n", 7, path);
        free_plugin(plugin);
        return 0;
    }
    if (plugin->about) {
        const char *about = plugin->about();
        printf("%s\n", about ? about : "");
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
        if (plugin->about) {
            const char *about = plugin->about();
            text += about ? about : "";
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
