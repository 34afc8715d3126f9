// The modelling operations the mouse and key tools hand their work to. The
// operations live beside the views, not below them, so the shell fills this
// table at start-up (install_tool_operations); an entry left empty makes
// its tool say so and change nothing.
#pragma once

#include "core/types.h"

struct tool_operations {
    // Primitives for a drag: the makers of the drag tools, each a new object
    // outside the world.
    object_t *(*add_circle)(int view, const point3_t *p1, const point3_t *p2);
    object_t *(*create_regular_elipse)(int view);
    object_t *(*add_disk)(int view, const point3_t *p1, const point3_t *p2);
    object_t *(*create_regular_disk)(int view);
    object_t *(*add_rect)(int view, point3_t *p1, point3_t *p2);
    object_t *(*add_grid)(int view, point3_t *p1, point3_t *p2);
    object_t *(*add_mesh)(int view, point3_t *p1, point3_t *p2);
    object_t *(*add_cube)(int view, const point3_t *p1, const point3_t *p2);
    object_t *(*create_regular_cube)(const point3_t *centre);
    void (*make_regular_shape)(int view, point3_t *lo, point3_t *hi, const point3_t *centre, int full);
    object_t *(*new_cylinder)(int view);
    object_t *(*add_sphere)(int view, const point3_t *p1, const point3_t *p2);
    object_t *(*create_regular_sphere)(const point3_t *centre);
    // Direct changes of a new object (no undo).
    void (*translate_object)(object_t *obj, const point3_t *v);
    void (*scale_object_point)(object_t *obj, const point3_t *factors);
    void (*calc_texture_coors)(object_t *obj, int view);
    // Undoable changes of the selection.
    void (*selected_translate)(const point3_t *v);
    void (*selected_scale_to_bound)(const point3_t *old_max, const point3_t *old_min, const point3_t *new_max,
                                    const point3_t *new_min);
    void (*rotate_selected)(float degrees, int view, const point3_t *centre);
    void (*extrude_selected)(const point3_t *from, const point3_t *to);
    void (*delete_all_selected)();
    void (*selected_surfaces_bevel)();
    void (*selected_surfaces_indent)();
    void (*selected_combine_surfaces)();
    void (*selected_move_surfaces_forward)(float distance);
};

extern tool_operations tool_ops;
