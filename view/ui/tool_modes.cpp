// The tool modes of the flat views: the table of named modes, the current
// mode and the switch to another, which tells the scripts and drops what
// the tool being left held.
#include <cstdio>
#include <cstring>

#include "core/hooks.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"

const draw_mode_t draw_mode_table[] = {
    {"move", 0, 1},        {"rotate", 1, 1},     {"extrude", 2, 1},     {"polygon", 20, 0},
    {"polyline", 21, 0},   {"line", 22, 0},      {"circle", 23, 0},     {"disk", 24, 0},
    {"rect", 25, 0},       {"grid", 26, 0},      {"mesh", 27, 0},       {"box", 28, 0},
    {"cylinder", 29, 0},   {"sphere", 30, 0},    {"light", 31, 0},      {"zoom", 32, 0},
    {"subselect", 100, 0}, {"submove", 100, 0},  {"subresize", 101, 0}, {"subrotate", 102, 0},
    {"subextrude", 103, 0}, {"substretch", 107, 0},
};
const int num_draw_modes = sizeof draw_mode_table / sizeof draw_mode_table[0];

int mode = 0;
int drawmode_preserve = 0;

static const draw_mode_t *row_of_mode(int number)
{
    for (int i = 0; i < num_draw_modes; i++)
        if (draw_mode_table[i].mode == number)
            return &draw_mode_table[i];
    return nullptr;
}

static const draw_mode_t *row_of_name(const char *name)
{
    for (int i = 0; name && i < num_draw_modes; i++)
        if (strcmp(draw_mode_table[i].name, name) == 0)
            return &draw_mode_table[i];
    return nullptr;
}

const char *mode_to_string(int number)
{
    const draw_mode_t *row = row_of_mode(number);
    if (!row) {
        printf("ERROR!!! mode %d has no equiv string!\n", number);
        return nullptr;
    }
    return row->name;
}

int string_to_mode(const char *name)
{
    const draw_mode_t *row = row_of_name(name);
    if (!row) {
        printf("ERROR!!! mode %s has no equiv number!\n", name ? name : "");
        return 999;
    }
    return row->mode;
}

int mode_is_selectable(int number)
{
    const draw_mode_t *row = row_of_mode(number);
    return row ? row->selectable : 0;
}

bool drawing_mode(int m) { return m >= MODE_POLYGON && m <= MODE_LINE; }

bool primitive_mode(int m) { return m >= MODE_CIRCLE && m <= MODE_SPHERE; }

bool drags_selection(int m) { return (m >= MODE_SUBMOVE && m <= MODE_SUBEXTRUDE) || m == MODE_SUBSTRETCH; }

void set_new_draw_mode(int number)
{
    // A drag held while the tool changes ends first: its release would act
    // in the new tool with the state of the old one.
    if (flat_drag_held())
        cancel_mouse_drag();
    if (drawing_mode(mode))
        drawing_tool_drop();
    const draw_mode_t *row = row_of_mode(number);
    if (!row) {
        printf("ERROR!!! set_new_draw_mode_string %d has no equiv string!\n", number);
        return;
    }
    mode = row->mode;
    tcl_call({"set_draw_mode_ui", row->name});
}

void set_new_draw_mode_string(const char *name)
{
    const draw_mode_t *row = row_of_name(name);
    if (!row) {
        printf("ERROR!!! set_new_draw_mode %s has no equiv number!\n", name ? name : "");
        return;
    }
    set_new_draw_mode(row->mode);
}
