// The per-object drawing of a frame, kept between frames. Most drawings come
// from the object's geometry in GL buffers (view/frame/gl_mesh.h), which the
// selection does not touch. The rest (the grey outline of a locked object)
// is kept as a display list, used again only while a hash of everything its
// drawing reads is the same; the hash is taken again only after the model
// says it may have changed. Picking draws directly, and so does a live move,
// resize or turn for an object whose own vertices it moves (selected
// surfaces or vertices); objects it moves whole go by the matrix around
// their drawing.
#include "view/frame/draw_cache.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "core/changes.h"
#include "core/object_ids.h"
#include "core/selection.h"
#include "core/prefs.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_objects.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/materials_gl.h"
#include "view/frame/renderer.h"
#include "view/frame/selection_overlay.h"
#include "view/gl/view_records.h"
#include "view/gl/word_hash.h"

int draw_cache_enabled = 1;
int draw_buffers_enabled = 1;

namespace {

uint64_t object_hash(const object_t *obj)
{
    word_hash h;
    h.add((uint64_t)obj->flags << 48 | (uint64_t)(uint16_t)obj->type << 32 | (uint64_t)obj->has_texture << 8 |
          obj->texture);
    h.add_pair(obj->texture_repeat_x, obj->texture_repeat_y);
    h.add_pair(obj->texture_offset_x, obj->texture_offset_y);
    h.add((uint64_t)obj->numvert << 32 | (uint32_t)obj->numsurf);
    for (listitem *l = obj->vertices; l; l = l->next) {
        const vertex_t *v = static_cast<vertex_t *>(l->data);
        h.add((uintptr_t)v);
        h.add_pair(v->x, v->y);
        h.add((uint64_t)float_bits(v->z) << 32 | v->flags);
        if (v->bone)
            h.add((uintptr_t)v->bone);
    }
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        h.add((uintptr_t)s);
        h.add((uint64_t)s->flags << 32 | (uint64_t)s->material << 16 | s->numvert);
        h.add_pair(s->normal.x, s->normal.y);
        h.add((uint64_t)float_bits(s->normal.z));
        for (listitem *c = s->corners; c; c = c->next) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            h.add((uintptr_t)sv->vertex);
            h.add_pair(sv->u, sv->v);
            h.add_pair(sv->normal.x, sv->normal.y);
            h.add((uint64_t)float_bits(sv->normal.z));
        }
    }
    return h.h;
}

// Everything outside the object that its drawing reads.
uint64_t state_hash(int view, draw_kind kind, int selected, int filled)
{
    word_hash h;
    h.add((uint64_t)kind << 8 | (uint64_t)selected << 4 | (uint64_t)filled);
    h.add((uint64_t)proj << 8 | (uint64_t)(view == 3));
    h.add((uint64_t)selectmode << 8 | (uint64_t)nothing_is_selected());
    h.add(palette_generation());
    const int flags[] = {prefs.filled_orth,       prefs.view3dmode,        prefs.orth_textures,
                         prefs.view3dtextures,    prefs.triangulate_quads, prefs.use_rgb_for_orth,
                         prefs.vert_size,         prefs.show_vertices,     prefs.show_vertices_3d,
                         prefs.show_surfaces,     prefs.show_surfaces_3d,  prefs.polygon_offset,
                         prefs.show_normals_orth, prefs.show_3d_normals,   prefs.col_line,
                         prefs.col_selline,       prefs.col_vert,          prefs.col_selvert,
                         prefs.col_background,    prefs.col_3dbackground,  draw_outlines_batched};
    for (int f : flags)
        h.add((uint32_t)f);
    h.add_double(prefs.surface_line_width);
    h.add_double(prefs.size_show_normals);
    // A live drag leaves the normals out.
    h.add(manipulation && (view == 3 ? prefs.show_3d_normals : prefs.show_normals_orth));
    return h.h;
}

struct entry {
    GLuint list = 0;
    uint64_t object = 0, state = 0;
    unsigned last_use = 0;
    int group = 0;
};

struct key {
    const object_t *obj;
    int serial;
    int group;
    draw_kind kind;
    bool operator==(const key &o) const
    {
        return obj == o.obj && serial == o.serial && group == o.group && kind == o.kind;
    }
};

struct key_hash {
    size_t operator()(const key &k) const
    {
        return std::hash<const void *>()(k.obj) ^ ((size_t)k.serial << 3) ^ ((size_t)k.group << 1) ^
               ((size_t)k.kind << 5);
    }
};

std::unordered_map<key, entry, key_hash> entries;
unsigned uses = 0;  // counts the draws, to find entries no frame wants

// Each object's hash, with the model's change counters it was taken at: it
// is taken again only once the model says something may have changed.
struct known_hash {
    int serial = 0;
    unsigned geometry = 0, selection = 0;
    uint64_t hash = 0;
    // Whether a live drag moves some of the object's vertices, as taken at
    // the drag step moving_step.
    unsigned moving_step = 0;
    bool moving = false;
};
std::unordered_map<const object_t *, known_hash> hashes;
unsigned drag_step = 1;

const known_hash &current_object_hash(const object_t *obj)
{
    known_hash &k = hashes[obj];
    if (k.serial != obj->serial || k.geometry != model_geometry_generation ||
        k.selection != model_selection_generation) {
        if (k.serial != obj->serial)
            k.moving_step = 0;
        k.serial = obj->serial;
        k.geometry = model_geometry_generation;
        k.selection = model_selection_generation;
        k.hash = object_hash(obj);
    }
    return k;
}

// The vertices vertex_draw_position moves during a live drag: the marked
// ones in surface mode, the selected ones in vertex mode.
bool has_moving_vertices(const object_t *obj)
{
    int flag = selectmode == SELECT_MODE_SURFACE ? VERTEX_MARK : selectmode == SELECT_MODE_VERTEX ? VERTEX_SELECTED : 0;
    if (!flag)
        return false;
    known_hash &k = hashes[obj];
    if (k.serial != obj->serial || k.moving_step != drag_step) {
        k.moving = false;
        for (listitem *l = obj->vertices; l && !k.moving; l = l->next)
            k.moving = (static_cast<vertex_t *>(l->data)->flags & flag) != 0;
        k.moving_step = drag_step;
        if (k.serial != obj->serial) {
            k.serial = obj->serial;
            k.geometry = 0;  // the hash belongs to another object
        }
    }
    return k.moving;
}

void delete_list(int group, GLuint list)
{
    if (!view_has_widget(group))
        return;
    platform_make_window_current(group);
    glDeleteLists(list, 1);
}

// Drops the entries no draw has used for a long while (their objects are
// gone, or no longer shown that way), each in its own context.
void sweep_old_entries(int current_view)
{
    if (entries.size() < 2 || uses % 256 != 0)
        return;
    const unsigned keep = 8 * (unsigned)entries.size() + 4096;
    std::vector<std::pair<int, GLuint>> dead;
    for (auto it = entries.begin(); it != entries.end();) {
        if (uses - it->second.last_use > keep) {
            dead.push_back({it->second.group, it->second.list});
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto &d : dead)
        delete_list(d.first, d.second);
    platform_make_window_current(current_view);
    for (auto it = hashes.begin(); it != hashes.end();)
        it = object_from_id(it->second.serial) != it->first ? hashes.erase(it) : std::next(it);
}

}  // namespace

void draw_object_direct(object_t *obj, int view, draw_kind kind, int selected, int filled)
{
    switch (kind) {
    case DRAW_OBJECT: render_object(obj, selected, view, filled, 1); break;
    case DRAW_HIDDEN: render_object(obj, 0, view, filled, 0); break;
    case DRAW_PROXY: render_object_surfaces(obj, 0, view, filled, 0); break;
    case DRAW_EDGES: render_selectable_surfaces(view, obj, 0, 0); break;
    case DRAW_INACTIVE: render_inactive_outline(view, obj); break;
    case DRAW_OBJECT_BODY: render_object_body(obj, selected, view, filled); break;
    case DRAW_OBJECT_OVER: render_object_over(obj, selected, view); break;
    }
}

// The drawing from the object's buffers, where there is one for this kind.
static bool draw_from_buffers(object_t *obj, int view, draw_kind kind, int selected, int filled)
{
    if (!draw_buffers_enabled)
        return false;
    // An object without vertices or surfaces (a group, the world) draws
    // nothing.
    if (!obj->vertices && !obj->surfaces && kind != DRAW_INACTIVE)
        return true;
    switch (kind) {
    case DRAW_OBJECT:
        gl_mesh_draw_body(obj, view, selected, filled);
        gl_mesh_draw_over(obj, view, selected, filled);
        return true;
    case DRAW_HIDDEN:
        gl_mesh_draw_body(obj, view, 0, filled);
        gl_mesh_draw_over(obj, view, 0, filled);
        return true;
    case DRAW_PROXY: gl_mesh_draw_surfaces(obj, view, 0, filled); return true;
    case DRAW_EDGES: gl_mesh_draw_edges(obj, view, 0); return true;
    case DRAW_OBJECT_BODY: gl_mesh_draw_body(obj, view, selected, filled); return true;
    case DRAW_OBJECT_OVER: gl_mesh_draw_over(obj, view, selected, filled); return true;
    case DRAW_INACTIVE: return false;
    }
    return false;
}

void draw_object_cached(object_t *obj, int view, draw_kind kind, int selected, int filled)
{
    if (!draw_cache_enabled || render_mode == GL_SELECT || view < 0 || view > 3 || !view_has_widget(view)) {
        draw_object_direct(obj, view, kind, selected, filled);
        return;
    }
    if (manipulation && has_moving_vertices(obj)) {
        bool placed = draw_buffers_enabled && (obj->vertices || obj->surfaces) && kind != DRAW_INACTIVE &&
                      gl_mesh_show_drawn_places(obj, view, drag_step);
        if (current_drag_layer != LAYER_ALL) {
            // Its chunks the drag leaves in place go into the still
            // picture; an object that does not part so moves whole.
            const bool parts = placed && filled &&
                               (kind == DRAW_OBJECT || kind == DRAW_OBJECT_BODY || kind == DRAW_OBJECT_OVER) &&
                               drag_inside_moved_object == 0 && gl_mesh_parts_in_drag(obj, view);
            if (parts) {
                gl_mesh_chunk_layer = current_drag_layer;
                draw_from_buffers(obj, view, kind, selected, filled);
                gl_mesh_chunk_layer = LAYER_ALL;
                return;
            }
            if (current_drag_layer == LAYER_STILL)
                return;
        }
        if (!placed || !draw_from_buffers(obj, view, kind, selected, filled))
            draw_object_direct(obj, view, kind, selected, filled);
        return;
    }
    // The rest is in the still picture, but for what the drag moves whole.
    if (current_drag_layer != LAYER_ALL && (current_drag_layer == LAYER_MOVING) != (drag_inside_moved_object > 0))
        return;
    if (draw_from_buffers(obj, view, kind, selected, filled))
        return;
    uses++;
    int group = gl_context_group(view);
    const known_hash &known = current_object_hash(obj);
    entry &e = entries[key{obj, obj->serial, group, kind}];
    uint64_t object = known.hash, state = state_hash(view, kind, selected, filled);
    if (!e.list || e.object != object || e.state != state) {
        if (!e.list)
            e.list = glGenLists(1);
        e.group = group;
        e.object = object;
        e.state = state;
        glNewList(e.list, GL_COMPILE);
        draw_object_direct(obj, view, kind, selected, filled);
        glEndList();
    }
    e.last_use = uses;
    glCallList(e.list);
    clear_material_memory();
    sweep_old_entries(view);
}

void draw_cache_drag_step() { drag_step++; }

unsigned draw_cache_current_drag_step() { return drag_step; }

void draw_cache_clear()
{
    gl_mesh_clear();
    overlay_clear();
    hashes.clear();
    for (const auto &it : entries)
        delete_list(it.second.group, it.second.list);
    entries.clear();
}

int draw_cache_size() { return (int)entries.size() + gl_mesh_count(); }
