// The primitive tools and the light tool: a drag shows the outline of the
// shape from the press to the pointer, and the release makes the shape
// there (a click makes it at its default size) as one undo step.
#include "core/hooks.h"
#include "core/lights.h"
#include "core/memory.h"
#include "core/object.h"
#include "ops/primitives.h"
#include "ops/scale.h"
#include "ops/transform.h"
#include "view/ui/coor_display.h"
#include "view/frame/overlays.h"
#include "view/ui/tool_parts.h"
#include "view/ui/tools.h"

// The outline a primitive drag shows, by mode.
static int primitive_outline(int m)
{
    switch (m) {
    case MODE_CIRCLE:
    case MODE_DISK:
    case MODE_SPHERE: return OVERLAY_CIRCLE;
    case MODE_RECT:
    case MODE_GRID:
    case MODE_MESH:
    case MODE_BOX:
    case MODE_CYLINDER: return OVERLAY_BOX;
    default: return OVERLAY_NONE;
    }
}

// The box, cylinder and sphere take a depth from the drag's size.
static bool with_depth(int m) { return m >= MODE_BOX; }

void primitive_motion(int view, const point3_t &p)
{
    set_new_dragend(view, &dragstart, &p, with_depth(mode));
    overlay_show(OVERLAY_SLOT_SHAPE, shape(primitive_outline(mode), dragstart, dragend));
    show_size(&dragstart, &dragend);
}

// The shape of the mode from the drag, made about the origin where its
// maker does so and moved into place; null when the maker refuses.
static object_t *make_primitive(int view, bool extent)
{
    const point3_t &start = flat_press.startpoint;
    const point3_t middle = {(start.x + dragend.x) / 2, (start.y + dragend.y) / 2, (start.z + dragend.z) / 2};
    object_t *obj = nullptr;
    switch (mode) {
    case MODE_CIRCLE:
        obj = extent ? add_circle(view, &dragstart, &dragend) : create_regular_elipse(view);
        if (obj)
            translate_object(obj, &middle);
        return obj;
    case MODE_DISK:
        obj = extent ? add_disk(view, &start, &dragend) : create_regular_disk(view);
        if (obj)
            translate_object(obj, &middle);
        return obj;
    case MODE_RECT: return add_rect(view, &flat_press.startpoint, &dragend);
    case MODE_GRID: return add_grid(view, &flat_press.startpoint, &dragend);
    case MODE_MESH: return add_mesh(view, &flat_press.startpoint, &dragend);
    case MODE_BOX: return extent ? add_cube(view, &dragstart, &dragend) : create_regular_cube(&dragend);
    case MODE_CYLINDER:
        if (!extent)
            make_regular_shape(view, &dragstart, &dragend, &dragstart, 1);
        obj = new_cylinder(view);
        if (obj) {
            point3_t size, centre;
            calc_size(&dragstart, &dragend, &size);
            calc_centre(&dragstart, &dragend, &centre);
            scale_object_point(obj, &size);
            translate_object(obj, &centre);
        }
        return obj;
    case MODE_SPHERE: return extent ? add_sphere(view, &dragstart, &dragend) : create_regular_sphere(&dragstart);
    default: return nullptr;
    }
}

static const char *primitive_undo_name(int m)
{
    static const char *const names[] = {"add ellipse", "add disk", "add rect",     "add grid",
                                        "add mesh",    "add box",  "add cylinder", "add sphere"};
    return names[m - MODE_CIRCLE];
}

void primitive_release(int view, const point3_t &p)
{
    if (mode == MODE_SPHERE)
        dragend = p;
    set_new_dragend(view, &dragstart, &p, with_depth(mode));
    overlay_erase(OVERLAY_SLOT_SHAPE);
    const bool extent = !same_point(dragstart, dragend);
    add_new_object(primitive_undo_name(mode), make_primitive(view, extent));
    redraw_all();
}

void light_release(const point3_t &p)
{
    object_t *light = new_object(OBJECT_LIGHT);
    register_light(light);
    light->loc = p;
    add_new_object("add light", light);
    redraw_all();
}
