// The selection's highlight from GL buffers: after a change of the selection
// one walk of the model gathers the corners of the selected surfaces (as the
// triangles, quads and segments the outline batches give GL) and the selected
// vertices; every frame until the next change draws them from there. An
// object whose every surface is selected is drawn from its own mesh instead;
// one with at least half of them selected has the edges of those drawn over
// its mesh's places, each once, by the numbers of their corners there; and a live
// drag shows the gathered corners at their drawn places.
#define GL_GLEXT_PROTOTYPES 1
#include "view/frame/selection_overlay.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "core/changes.h"
#include "core/object_ids.h"
#include "core/prefs.h"
#include "core/scratch_vector.h"
#include "core/selection.h"
#include "core/world.h"
#include "view/gl/draw2d.h"
#include "view/frame/draw_cache.h"
#include "view/frame/draw_objects.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/point_thinning.h"
#include "view/frame/renderer.h"
#include "view/gl/view_records.h"

int overlay_outlines_over_meshes = 1;
unsigned long overlay_outlines_drawn_over_meshes = 0;

namespace {

// Corners of one kind of primitive: their vertices (valid until the next
// change of the model, which changes the selection's count too), the buffer
// of their stored places, and their drawn places during a live drag.
struct corner_part {
    scratch_vector<const vertex_t *> vertices;  // huge pages when big (see scratch_vector)
    GLuint buffer = 0;
    scratch_vector<float> stored;  // the places in the buffer, kept for the points alone
    scratch_vector<float> drawn;
    unsigned drawn_step = 0;  // the drag step whose places `drawn` holds
};

// What a group of views that share their GL objects keeps.
struct kept_overlay {
    bool made = false;
    unsigned selection = 0;  // model_selection_generation when made
    int mode = -1;           // the select mode then
    bool buffers = false;    // draw_buffers_enabled then: whole objects need meshes
    bool over_meshes = false;  // overlay_outlines_over_meshes then
    corner_part triangles, quads, segments, points;
    // Polygons of more than four corners: drawn one by one, each a GL
    // polygon in line mode, as the batches leave them.
    std::vector<const surface_t *> polygons;
    // Objects whose every surface is selected, with their ids: drawn from
    // their own meshes, their corners not gathered.
    std::vector<std::pair<object_t *, int>> whole;
    // Objects with most of their surfaces selected: the outlines of those
    // over the object's mesh places (see gl_mesh_selected_outlines), in a
    // buffer of their own.
    struct over_mesh {
        object_t *obj;
        int id;
        selected_outlines outlines;
        GLuint buffer = 0;
    };
    std::vector<over_mesh> mostly;
    std::vector<GLuint> spare_buffers;  // of objects no longer mostly selected
};

kept_overlay overlays[4];

template <typename Fn> void each_object(object_t *obj, Fn fn)
{
    fn(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        each_object(static_cast<object_t *>(k->data), fn);
}

svertex_t *corner_of(const listitem *c) { return static_cast<svertex_t *>(c->data); }

// The part's stored places into its buffer; with `keep`, into part.stored
// as well (the points, which a frame may thin on the CPU).
void upload(corner_part &part, bool keep)
{
    scratch_vector<float> places;
    places.reserve(3 * part.vertices.size());
    for (const vertex_t *v : part.vertices) {
        places.push_back(v->x);
        places.push_back(v->y);
        places.push_back(v->z);
    }
    gl_buffer_fill(GL_ARRAY_BUFFER, &part.buffer, places.empty() ? nullptr : places.data(),
                   places.size() * sizeof(float));
    if (keep)
        part.stored.swap(places);
    else
        scratch_vector<float>().swap(part.stored);
    scratch_vector<float>().swap(part.drawn);
    part.drawn_step = 0;
}

// An object with at least this share of its surfaces selected (but not
// all) is drawn over its mesh; not one with a corner off its own vertices.
bool mostly_selected(size_t selected, int surfaces) { return 2 * selected >= (size_t)surfaces; }

// The selected surfaces of the object being looked at, kept between makes
// (a small edit of a big model makes the overlay again each time) unless
// they grew big.
scratch_vector<const surface_t *> picked;

// The corners of a selected surface, as the outline batches give them to GL.
void gather(kept_overlay &o, const surface_t *s)
{
    const int type = s->flags & SURF_TYPE_MASK;
    if (type != SURFACE_POLYGON) {
        const listitem *c = s->corners;
        if (s->numvert < 2 || !c)
            return;
        scratch_vector<const vertex_t *> &ends = o.segments.vertices;
        const vertex_t *first = corner_of(c)->vertex, *prev = first;
        for (c = c->next; c; c = c->next) {
            ends.insert(ends.end(), {prev, corner_of(c)->vertex});
            prev = corner_of(c)->vertex;
        }
        if (type == SURFACE_CLOSED_LINE)
            ends.insert(ends.end(), {prev, first});
    } else if (s->numvert == 3 || s->numvert == 4) {
        scratch_vector<const vertex_t *> &to = s->numvert == 3 ? o.triangles.vertices : o.quads.vertices;
        for (const listitem *c = s->corners; c; c = c->next)
            to.push_back(corner_of(c)->vertex);
    } else if (s->numvert > 4) {
        o.polygons.push_back(s);
    }
}

// One walk of the model: each object's selected vertices and surfaces are
// picked out as it goes, and only those are looked at again. An object
// whose surfaces are all selected is drawn from its own mesh, which draws
// each edge once, where the highlight of a polygon of fewer than three
// corners is nothing, so an object with one is gathered; of one mostly
// selected (drawn over its mesh) only the larger polygons are gathered.
void make(kept_overlay &o, int view)
{
    o.polygons.clear();
    o.whole.clear();
    for (kept_overlay::over_mesh &m : o.mostly)
        if (m.buffer)
            o.spare_buffers.push_back(m.buffer);
    o.mostly.clear();
    for (corner_part *part : {&o.triangles, &o.quads, &o.segments, &o.points})
        part->vertices.clear();
    if (world)
        each_object(world, [&](object_t *obj) {
            for (listitem *l = obj->vertices; l; l = l->next) {
                const vertex_t *v = static_cast<vertex_t *>(l->data);
                if (v->flags & VERTEX_SELECTED)
                    o.points.vertices.push_back(v);
            }
            picked.clear();
            bool tiny = false;
            for (listitem *l = obj->surfaces; l; l = l->next) {
                const surface_t *s = static_cast<surface_t *>(l->data);
                if (!(s->flags & SURF_SELECTED))
                    continue;
                picked.push_back(s);
                tiny = tiny || ((s->flags & SURF_TYPE_MASK) == SURFACE_POLYGON && s->numvert < 3);
            }
            const size_t selected = picked.size();
            if (draw_buffers_enabled && selected > 0 && selected == (size_t)obj->numsurf && !tiny) {
                o.whole.emplace_back(obj, object_id(obj));
                return;
            }
            bool over_mesh = false;
            if (draw_buffers_enabled && overlay_outlines_over_meshes && selected > 0 &&
                mostly_selected(selected, obj->numsurf)) {
                kept_overlay::over_mesh m{obj, object_id(obj), selected_outlines()};
                if (gl_mesh_selected_outlines(obj, view, &m.outlines)) {
                    o.mostly.push_back(std::move(m));
                    over_mesh = true;
                }
            }
            for (const surface_t *s : picked)
                if (!over_mesh || (s->numvert > 4 && (s->flags & SURF_TYPE_MASK) == SURFACE_POLYGON))
                    gather(o, s);
        });
    if (picked.capacity() > 65536)
        scratch_vector<const surface_t *>().swap(picked);
    for (corner_part *part : {&o.triangles, &o.quads, &o.segments, &o.points})
        upload(*part, part == &o.points);
    for (kept_overlay::over_mesh &m : o.mostly) {
        if (!o.spare_buffers.empty()) {
            m.buffer = o.spare_buffers.back();
            o.spare_buffers.pop_back();
        }
        const std::vector<uint32_t> &indices = m.outlines.indices;
        gl_buffer_fill(GL_ELEMENT_ARRAY_BUFFER, &m.buffer, indices.empty() ? nullptr : indices.data(),
                       indices.size() * sizeof(uint32_t));
        std::vector<uint32_t>().swap(m.outlines.indices);  // GL holds them
    }
    if (!o.spare_buffers.empty())
        glDeleteBuffers((GLsizei)o.spare_buffers.size(), o.spare_buffers.data());
    o.spare_buffers.clear();
    o.made = true;
    o.selection = model_selection_generation;
    o.mode = selectmode;
    o.buffers = draw_buffers_enabled != 0;
    o.over_meshes = overlay_outlines_over_meshes != 0;
}

// The overlay of the view's group, made again when the selection changed;
// null where a frame must draw the highlight itself. A live drag changes
// neither the selection nor the stored places: what was made before it
// serves it.
kept_overlay *overlay_for(int view)
{
    if (render_mode == GL_SELECT || view < 0 || view > 3 || !view_has_widget(view))
        return nullptr;
    int group = gl_context_group(view);
    if (group < 0 || group > 3)
        return nullptr;
    kept_overlay &o = overlays[group];
    bool current = o.made && o.selection == model_selection_generation && o.mode == selectmode &&
                   o.buffers == (draw_buffers_enabled != 0) && o.over_meshes == (overlay_outlines_over_meshes != 0);
    if (!current && manipulation)
        return nullptr;
    if (!current)
        make(o, view);
    return &o;
}

// During a live drag, the part's corners at the places vertex_draw_position
// gives, taken once a step of the drag for every view.
const float *drawn_places(corner_part &part)
{
    if (part.drawn_step != draw_cache_current_drag_step()) {
        part.drawn_step = draw_cache_current_drag_step();
        part.drawn.resize(3 * part.vertices.size());
        float *at = part.drawn.data();
        for (const vertex_t *v : part.vertices) {
            point3_t p = vertex_draw_position(v);
            *at++ = p.x, *at++ = p.y, *at++ = p.z;
        }
    }
    return part.drawn.data();
}

// The part's corners: from its buffer, or during a live drag at their drawn
// places.
void draw_part(corner_part &part, GLenum mode)
{
    if (part.vertices.empty())
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    if (manipulation) {
        glVertexPointer(3, GL_FLOAT, 0, drawn_places(part));
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, part.buffer);
        glVertexPointer(3, GL_FLOAT, 0, nullptr);
    }
    glDrawArrays(mode, 0, (GLsizei)part.vertices.size());
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The points of the part, thinned where the frame lets them be (see
// point_thinning.h): a flat view of a big model's selected vertices draws
// one mark a few pixels instead of every one.
void draw_points(corner_part &part)
{
    if (part.vertices.empty() ||
        !draw_points_thinned(manipulation ? drawn_places(part) : part.stored.data(), part.vertices.size()))
        draw_part(part, GL_POINTS);
}

}  // namespace

bool overlay_draw_selected_surfaces(int view)
{
    if (!draw_outlines_batched)
        return false;
    kept_overlay *o = overlay_for(view);
    if (!o)
        return false;
    // During a drag the whole objects show their drawn places, which their
    // meshes can hold unless the tessellator splits their polygons.
    for (const auto &w : o->whole)
        if (manipulation && object_from_id(w.second) == w.first &&
            !gl_mesh_show_drawn_places(w.first, view, draw_cache_current_drag_step()))
            return false;
    // Their outlines over the meshes are segments, which a polygon offset
    // would not move as it moves polygons in line mode.
    if (!o->mostly.empty() && glIsEnabled(GL_POLYGON_OFFSET_FILL))
        return false;
    for (const kept_overlay::over_mesh &m : o->mostly)
        if (object_from_id(m.id) == m.obj && !gl_mesh_elements_drawable(m.obj, view, m.outlines.vertices))
            return false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_LIGHTING);
    set_col(COL_SELVERT);
    glDisable(GL_CULL_FACE);
    for (const auto &w : o->whole)
        if (object_from_id(w.second) == w.first)
            gl_mesh_draw_highlight(w.first, view);
    glLineWidth((float)prefs.surface_selected_line_width);
    for (const kept_overlay::over_mesh &m : o->mostly) {
        if (object_from_id(m.id) != m.obj)
            continue;
        const selected_outlines &t = m.outlines;
        if (gl_mesh_draw_elements(m.obj, view, t.vertices, m.buffer, GL_LINES, 0, t.edges + t.segments))
            gl_mesh_edges_highlighted(m.obj, view, m.buffer, t.edges + t.segments, t.rest);
        overlay_outlines_drawn_over_meshes++;
    }
    draw_part(o->triangles, GL_TRIANGLES);
    draw_part(o->quads, GL_QUADS);
    draw_part(o->segments, GL_LINES);
    for (const surface_t *s : o->polygons) {
        glBegin(GL_POLYGON);
        for (const listitem *c = s->corners; c; c = c->next) {
            point3_t p = vertex_draw_position(corner_of(c)->vertex);
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1);
    return true;
}

bool overlay_draw_selected_vertices(int view)
{
    kept_overlay *o = overlay_for(view);
    if (!o)
        return false;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    set_col(COL_SELVERT);
    glPointSize((float)(prefs.vert_size < 1 ? 1 : prefs.vert_size));
    draw_points(o->points);
    glPolygonOffset(0, 0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

void overlay_clear()
{
    for (int group = 0; group < 4; group++) {
        kept_overlay &o = overlays[group];
        if (o.made && view_has_widget(group)) {
            platform_make_window_current(group);
            GLuint names[4] = {o.triangles.buffer, o.quads.buffer, o.segments.buffer, o.points.buffer};
            glDeleteBuffers(4, names);
            for (const kept_overlay::over_mesh &m : o.mostly)
                glDeleteBuffers(1, &m.buffer);
            if (!o.spare_buffers.empty())
                glDeleteBuffers((GLsizei)o.spare_buffers.size(), o.spare_buffers.data());
        }
        o = kept_overlay();
    }
}
