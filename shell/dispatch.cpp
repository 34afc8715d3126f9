// The dispatcher: looks a command up, checks its word count, converts the
// words into typed slots by the argument template and makes the one call
// whose signature that template spells.
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <iterator>
#include <string>
#include <utility>

#include <set>

#include "core/busy.h"
#include "core/changes.h"
#include "core/command_result.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/strformat.h"
#include "shell/command_row.h"
#include "shell/commands.h"
#include "view/ui/window.h"

listitem *usercommands = nullptr;

// At most this many words: the name and nineteen arguments.
static const int max_words = 20;

namespace {

// One converted argument. Each kind has a slot of its own type, so a string
// pointer never travels through an int.
struct command_param {
    int i;
    float f;
    char *s;
};

template <char C>
struct slot;
template <>
struct slot<'d'> {
    static int get(const command_param &p) { return p.i; }
};
template <>
struct slot<'f'> {
    static float get(const command_param &p) { return p.f; }
};
template <>
struct slot<'s'> {
    static char *get(const command_param &p) { return p.s; }
};

template <char... T, size_t... I>
void call_slots(void *fn, const command_param *params, std::index_sequence<I...>)
{
    using handler = void (*)(decltype(slot<T>::get(params[I]))...);
    reinterpret_cast<handler>(fn)(slot<T>::get(params[I])...);
}

template <char... T>
void call_typed(void *fn, const command_param *params)
{
    call_slots<T...>(fn, params, std::make_index_sequence<sizeof...(T)>{});
}

struct typed_call {
    const char *arg_template;
    void (*call)(void *fn, const command_param *params);
};

// The typed call of each template the command rows may name, built from its
// spelling, so that the table's check and the calls made here cannot differ.
template <size_t N, size_t... C>
constexpr typed_call typed_spelled(std::index_sequence<C...>)
{
    return {dispatched_templates[N], &call_typed<dispatched_templates[N][C]...>};
}

template <size_t... N>
constexpr std::array<typed_call, sizeof...(N)> typed_calls(std::index_sequence<N...>)
{
    return {typed_spelled<N>(std::make_index_sequence<command_row_detail::text_length(dispatched_templates[N])>{})...};
}

// Tried in this order.
constexpr auto known_templates = typed_calls(std::make_index_sequence<std::size(dispatched_templates)>{});

const typed_call *find_typed_call(const char *arg_template)
{
    for (const typed_call &t : known_templates)
        if (strcmp(t.arg_template, arg_template) == 0)
            return &t;
    return nullptr;
}

// A word as an int the way strtol reads it, a number past the int range
// taken as the nearest end of it rather than wrapped round (2147483648 is a
// big positive number, not INT_MIN).
int int_of_word(const char *word)
{
    long n = strtol(word, nullptr, 10);
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
}

bool convert_words(const command_t *cmd, char **argv, command_param *params)
{
    size_t length = strlen(cmd->arg_template);
    for (int i = 0; i < cmd->nargs; i++) {
        char *word = argv[i + 1];
        char type = (size_t)i < length ? cmd->arg_template[i] : '\0';
        if (type == 'd') {
            params[i].i = int_of_word(word);
        } else if (type == 'f') {
            params[i].f = (float)strtod(word, nullptr);
        } else if (type == 's') {
            params[i].s = word;
        } else {
            printf("error - internal command - unknown parameter type - contact Halvex\n");
            return false;
        }
    }
    return true;
}

}  // namespace

// A command missing from both lists counts as one that may change the
// geometry: it costs the views a look, never a stale picture.
const std::set<std::string> &commands_changing_nothing_drawn()
{
    // Queries, and commands that move a view or the camera or pick a tool.
    static const std::set<std::string> look = {
        "animator_get_current_time", "animator_get_max_time", "animator_get_num_bones", "calc_surface_area",
        "exporters_get_descs", "exporters_get_names", "exporters_get_suffixes", "get_3d_cursor",
        "get_current_object", "get_exporter_info", "get_importer_info", "get_info", "get_lights", "get_platform",
        "get_plugin_about", "get_plugin_info", "get_plugin_info_all", "get_plugin_list", "get_selected_objects",
        "get_selection_centre", "get_selection_size", "get_texture_repoff", "get_version_number",
        "get_version_string", "get_world", "list", "object_get_centre", "object_get_children",
        "object_get_crease_angle", "object_get_data", "object_get_hide_lock", "object_get_name",
        "object_get_subdivision_level", "object_get_surfaces", "object_get_type", "object_get_url",
        "object_get_value", "object_get_vertices", "object_is_selected", "object_is_visible",
        "person_get_loc_dir", "person_get_view", "selection_get_num_objects", "selection_get_num_surfaces",
        "selection_get_num_vertices", "do_perspective", "fit_all", "fit_selected_all", "goto_selected_all",
        "person_level", "person_set_loc_dir", "person_set_view", "reset_views", "set_draw_mode", "set_spin_viewer",
        "set_view_3d_cursor", "set_view_3d_origin", "set_view_3d_selection", "set_walk_viewer", "viewer_flyto",
        "window_draw_texture", "zoom_in", "zoom_out", "zoomview",
    };
    return look;
}

command_reach command_reach_of(const char *name)
{
    // The selection, and undo and redo and the keys, whose records and
    // operations say themselves whether they changed the geometry.
    static const std::set<std::string> select = {
        "clear_selection", "keypress", "object_deselect", "object_select", "redo", "select_all",
        "select_by_name", "select_part_selected_surfaces", "select_surfaces_by_material", "set_select_mode",
        "undo", "unselect_by_name",
    };
    if (commands_changing_nothing_drawn().count(name))
        return CHANGES_NOTHING_DRAWN;
    return select.count(name) ? CHANGES_SELECTION : CHANGES_GEOMETRY;
}

namespace {

// After a command, the views know whether to look at the model again.
void command_changes_settle(const command_t *cmd)
{
    switch (command_reach_of(cmd->name)) {
    case CHANGES_NOTHING_DRAWN: break;
    case CHANGES_SELECTION: model_selection_changed(); break;
    case CHANGES_GEOMETRY: model_geometry_changed(); break;
    }
    model_changes_settle();
}

int dispatch(const command_t *cmd, int argc, char **argv)
{
    debugf("executing command '%s'\n", cmd->name);
    if (argc - 1 != cmd->nargs) {
        std::string text = strprintf("incorrect number of args for %s (should be %d, got %d) - usage:\n    %s",
                                     cmd->name, cmd->nargs, argc - 1, cmd->usage ? cmd->usage : "");
        printf("%s\n", text.c_str());
        command_result_set(text.c_str());
        return 0;
    }

    // Local, so that a handler running another command cannot change the
    // arguments of the one still being called.
    command_param params[max_words] = {};
    bool with_words = cmd->arg_template && strcmp(cmd->arg_template, "argv") != 0;
    if (with_words && !convert_words(cmd, argv, params))
        return 0;

    busy_work_begin();
    // The last guard: a command that runs out of memory is reported, and the
    // program, with the user's model, goes on.
    try {
        if (!cmd->arg_template) {
            reinterpret_cast<void (*)()>(cmd->fn)();
        } else if (!with_words) {
            reinterpret_cast<void (*)(int, char **)>(cmd->fn)(argc, argv);
        } else if (const typed_call *t = find_typed_call(cmd->arg_template)) {
            t->call(cmd->fn, params);
        } else {
            printf("%cunknown arg template %s for command %s\n", 7, cmd->arg_template, cmd->name);
            printf("templates are: d, f, s, sd, ff, fff, ffffff, dffffffffffffff\n where d=int, f=float, "
                   "s=string (use NULL for no template)\n");
        }
    } catch (const std::bad_alloc &) {
        printf("command %s ran out of memory\n", cmd->name);
        command_changes_settle(cmd);
        busy_work_end();
        command_result_set("out of memory");
        display_message("out of memory");
        memory_reserve_refill();
        return 0;
    }
    command_changes_settle(cmd);
    busy_work_end();
    // What the command freed comes back to the reserve; what it took is
    // left beside it.
    memory_reserve_refill();
    const char *result = command_result_get();
    debugf("RESULT: \"%s\"\n", result ? result : "");
    return 1;
}

char *copy_or_null(const char *text) { return text ? strdup(text) : nullptr; }


}  // namespace

command_t *find_command(const char *name)
{
    if (!name)
        return nullptr;
    for (listitem *item = usercommands; item; item = item->next) {
        command_t *cmd = static_cast<command_t *>(item->data);
        if (strcmp(cmd->name, name) == 0)
            return cmd;
    }
    for (int i = 0; i < num_commands; i++)
        if (strcmp(commands[i].name, name) == 0)
            return &commands[i];
    return nullptr;
}

int do_command(int argc, char **argv)
{
    command_result_clear();
    if (argc <= 0)
        return 1;
    if (argc > max_words) {
        printf("max number of command parameters exceeded\n");
        return 0;
    }
    if (debug) {
        debugf("received command : ");
        for (int i = 0; i < argc; i++)
            printf(" '%s' ", argv[i]);
        printf("\n");
    }
    command_t *cmd = find_command(argv[0]);
    if (!cmd) {
        printf("%ccommand %s not found!\n", 7, argv[0]);
        command_result_set("command not found");
        return 0;
    }
    return dispatch(cmd, argc, argv);
}

static void append_command_line(const command_t *cmd)
{
    command_result_append_string(cmd->name);
    command_result_append_string(" ");
    command_result_append_string(cmd->usage);
    command_result_append_string(" ");
    command_result_append_string(cmd->description);
    command_result_append_string("\n");
}

void list_commands()
{
    for (listitem *item = usercommands; item; item = item->next)
        append_command_line(static_cast<command_t *>(item->data));
    for (int i = 0; i < num_commands; i++)
        append_command_line(&commands[i]);
}

void zv_add_command_full(const char *name, void *fn, int nargs, const char *arg_template,
                         const char *usage, const char *description)
{
    if (!name)
        return;
    command_t *cmd = new command_t{strdup(name),           fn, nargs, copy_or_null(arg_template),
                                   copy_or_null(usage), copy_or_null(description)};
    list_add_item_head(&usercommands, cmd);
}

void zv_add_command(const char *name, void *fn)
{
    zv_add_command_full(name, fn, 0, nullptr, nullptr, "user command");
}

int zv_replace_command_function(const char *name, void *fn)
{
    command_t *cmd = find_command(name);
    if (!cmd)
        return 0;
    cmd->fn = fn;
    return 1;
}
