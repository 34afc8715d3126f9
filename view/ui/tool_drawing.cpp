// The polygon and line tools: each click of button 1 adds a corner to the
// object being drawn, with a line from the last corner following the
// pointer; another button, or a click on the last corner again, finishes
// the object as one undo step.
#include <cstdio>

#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "ops/uvmap.h"
#include "view/ui/coor_display.h"
#include "view/frame/coords.h"
#include "view/frame/frame_hooks.h"
#include "view/frame/overlays.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"

drawing_tool_state drawing_tool;

// ---- the drawn object ----

void start_draw_object()
{
    drawing_tool_state &d = drawing_tool;
    d.drawnobject = new_object(0);
    object_set_name(d.drawnobject, "surface");
    d.drawnsurface = new_surface();
    surface_set_type(d.drawnsurface, SURFACE_LINE);
    object_add_surface(d.drawnobject, d.drawnsurface);
}

object_t *finish_draw_object(int view)
{
    object_t *obj = drawing_tool.drawnobject;
    if (!obj)
        return nullptr;
    drawing_tool.drawnobject = nullptr;
    drawing_tool.drawnsurface = nullptr;
    if (!obj->vertices) {
        printf("object %d  has no vertices - deleting\n", object_id(obj));
        object_delete(obj);
        return nullptr;
    }
    const char *name = "poly";
    int type = SURFACE_POLYGON;
    if (mode == MODE_LINE) {
        name = "line";
        type = SURFACE_LINE;
    } else if (mode == MODE_POLYLINE) {
        name = "closedline";
        type = SURFACE_CLOSED_LINE;
    }
    object_set_name(obj, name);
    for (listitem *s = obj->surfaces; s; s = s->next)
        surface_set_type(static_cast<surface_t *>(s->data), type);
    calc_texture_coors(obj, view);
    object_calc_normals_force(obj);
    object_calculate_centre(obj);
    return obj;
}

void cancel_draw_object()
{
    drawing_tool_state &d = drawing_tool;
    if (d.drawnobject)
        object_delete(d.drawnobject);
    d.drawnobject = nullptr;
    d.drawnsurface = nullptr;
    d.lastvertexadded = nullptr;
}

void drawing_tool_drop()
{
    overlay_erase_all();
    cancel_draw_object();
    drawing_tool.lastlinedrawn = 0;
    redraw_all();
}

// What a frame of a flat view draws of the tools over the model: the
// polygon or line being drawn, which is not in the model yet. (The frame
// draws the outlines on screen after it.)
void draw_tool_feedback(int view)
{
    if (drawing_tool.drawnobject && view >= 0 && view <= 2)
        draw_object_wire_2d(drawing_tool.drawnobject, view, 1);
}

// The flat frames draw it from the moment this file is part of the program.
[[gnu::constructor]] static void register_tool_feedback() { frame_hooks.tool_feedback = draw_tool_feedback; }

// ---- the pointer ----

static void show_cross(const point3_t &q)
{
    overlay_shape cross = shape(OVERLAY_CROSS, q, q);
    cross.half = 5;
    overlay_show(OVERLAY_SLOT_CROSS, cross);
}

// With or without a button: a cross at the pointer, and the line from the
// last corner to it.
void drawing_tool_motion(int view, const point3_t &p)
{
    drawing_tool_state &d = drawing_tool;
    point3_t q = p;
    if (!d.lastvertexadded) {
        d.lastlinedrawn = 0;
        if (prefs.snap_near)
            snap_near(&q, view);
        show_cross(q);
        show_coors(&q);
        return;
    }
    snap_to_grid(&q);
    if (prefs.snap_near)
        snap_near(&q, view);
    const point3_t last = {d.lastvertexadded->x, d.lastvertexadded->y, d.lastvertexadded->z};
    overlay_show(OVERLAY_SLOT_LINE, shape(OVERLAY_LINE, last, q));
    show_cross(q);
    show_coors_and_len(&q, &last, &q);
    d.lastlineend = q;
    d.lastlinedrawn = 1;
}

// Adds a corner at p; false when the surface holds no more corners.
static bool add_corner(const point3_t &p)
{
    drawing_tool_state &d = drawing_tool;
    if (!d.drawnobject)
        start_draw_object();
    vertex_t *v = object_add_new_vertex(d.drawnobject, &p);
    if (v && surface_add_vertex(d.drawnsurface, v, 0, 0)) {
        d.lastvertexadded = v;
        redraw_orth();
        return true;
    }
    if (v)
        object_delete_vertex(d.drawnobject, v);
    return false;
}

void drawing_tool_release(int view, int button, point3_t p)
{
    drawing_tool_state &d = drawing_tool;
    if (prefs.snap_near)
        snap_near(&p, view);
    overlay_erase(OVERLAY_SLOT_LINE);
    d.lastlinedrawn = 0;
    vertex_t *last = d.lastvertexadded;
    bool again = last && same_point(p, point3_t{last->x, last->y, last->z});
    // A surface that holds no more corners is finished as it stands.
    if (button == 1 && !again && add_corner(p))
        return;
    overlay_erase_all();
    add_new_object("add object", finish_draw_object(view));
    d.lastvertexadded = nullptr;
    if (!drawmode_preserve)
        mode = MODE_DRAWN;
    redraw_all();
}
