// The selection's highlight from GL buffers: after a change of the selection
// one walk of the model gathers the corners of the selected surfaces (as the
// triangles, quads and segments the outline batches give GL) and the selected
// vertices; every frame until the next change draws them from there.
#define GL_GLEXT_PROTOTYPES 1
#include "view/selection_overlay.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

#include "core/changes.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/world.h"
#include "view/draw2d.h"
#include "view/draw_objects.h"
#include "view/gl_mesh.h"
#include "view/renderer.h"
#include "view/window.h"

namespace {

// What a group of views that share their GL objects keeps.
struct kept_overlay {
    bool made = false;
    unsigned selection = 0;  // model_selection_generation when made
    int mode = -1;           // the select mode then
    GLuint triangles = 0, quads = 0, segments = 0, points = 0;
    GLsizei triangle_corners = 0, quad_corners = 0, segment_ends = 0, point_count = 0;
    // Polygons of more than four corners: drawn one by one, each a GL
    // polygon in line mode, as the batches leave them.
    std::vector<const surface_t *> polygons;
};

kept_overlay overlays[4];

void put(std::vector<float> *to, const vertex_t *v)
{
    to->push_back(v->x);
    to->push_back(v->y);
    to->push_back(v->z);
}

template <typename Fn> void each_object(object_t *obj, Fn fn)
{
    fn(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        each_object(static_cast<object_t *>(k->data), fn);
}

svertex_t *corner_of(const listitem *c) { return static_cast<svertex_t *>(c->data); }

GLuint upload(const std::vector<float> &data, GLuint name)
{
    if (!name)
        glGenBuffers(1, &name);
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(data.size() * sizeof(float)), data.empty() ? nullptr : data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return name;
}

// One walk of the model: the corners of every selected surface and every
// selected vertex.
void make(kept_overlay &o)
{
    std::vector<float> triangles, quads, segments, points;
    o.polygons.clear();
    // A first walk counts, so that a selection of millions of corners is
    // gathered without growing its arrays again and again.
    size_t triangle_count = 0, quad_count = 0, segment_count = 0, point_count = 0;
    if (world)
        each_object(world, [&](object_t *obj) {
            for (listitem *l = obj->vertices; l; l = l->next)
                point_count += (static_cast<vertex_t *>(l->data)->flags & VERTEX_SELECTED) != 0;
            for (listitem *l = obj->surfaces; l; l = l->next) {
                const surface_t *s = static_cast<surface_t *>(l->data);
                if (!(s->flags & SURF_SELECTED))
                    continue;
                if ((s->flags & SURF_TYPE_MASK) != SURFACE_POLYGON)
                    segment_count += 2 * (size_t)(s->numvert > 0 ? s->numvert : 0);
                else if (s->numvert == 3)
                    triangle_count++;
                else if (s->numvert == 4)
                    quad_count++;
            }
        });
    triangles.reserve(9 * triangle_count);
    quads.reserve(12 * quad_count);
    segments.reserve(3 * segment_count);
    points.reserve(3 * point_count);
    if (world)
        each_object(world, [&](object_t *obj) {
            for (listitem *l = obj->vertices; l; l = l->next) {
                const vertex_t *v = static_cast<vertex_t *>(l->data);
                if (v->flags & VERTEX_SELECTED)
                    put(&points, v);
            }
            for (listitem *l = obj->surfaces; l; l = l->next) {
                const surface_t *s = static_cast<surface_t *>(l->data);
                if (!(s->flags & SURF_SELECTED))
                    continue;
                int type = s->flags & SURF_TYPE_MASK;
                if (type != SURFACE_POLYGON) {
                    const listitem *c = s->corners;
                    if (s->numvert < 2 || !c)
                        continue;
                    const vertex_t *first = corner_of(c)->vertex, *prev = first;
                    for (c = c->next; c; c = c->next) {
                        put(&segments, prev);
                        put(&segments, corner_of(c)->vertex);
                        prev = corner_of(c)->vertex;
                    }
                    if (type == SURFACE_CLOSED_LINE) {
                        put(&segments, prev);
                        put(&segments, first);
                    }
                } else if (s->numvert == 3 || s->numvert == 4) {
                    for (const listitem *c = s->corners; c; c = c->next)
                        put(s->numvert == 3 ? &triangles : &quads, corner_of(c)->vertex);
                } else if (s->numvert > 4) {
                    o.polygons.push_back(s);
                }
            }
        });
    o.triangles = upload(triangles, o.triangles);
    o.quads = upload(quads, o.quads);
    o.segments = upload(segments, o.segments);
    o.points = upload(points, o.points);
    o.triangle_corners = (GLsizei)(triangles.size() / 3);
    o.quad_corners = (GLsizei)(quads.size() / 3);
    o.segment_ends = (GLsizei)(segments.size() / 3);
    o.point_count = (GLsizei)(points.size() / 3);
    o.made = true;
    o.selection = model_selection_generation;
    o.mode = selectmode;
}

// The overlay of the view's group, made again when the selection changed;
// null where a frame must draw the highlight itself.
kept_overlay *overlay_for(int view)
{
    if (render_mode == GL_SELECT || manipulation || view < 0 || view > 3 || !view_has_widget(view))
        return nullptr;
    int group = gl_context_group(view);
    if (group < 0 || group > 3)
        return nullptr;
    kept_overlay &o = overlays[group];
    if (!o.made || o.selection != model_selection_generation || o.mode != selectmode)
        make(o);
    return &o;
}

void draw_array(GLuint buffer, GLenum mode, GLsizei count)
{
    if (!count)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glDrawArrays(mode, 0, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace

bool overlay_draw_selected_surfaces(int view)
{
    if (!draw_outlines_batched)
        return false;
    kept_overlay *o = overlay_for(view);
    if (!o)
        return false;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_LIGHTING);
    set_col(COL_SELVERT);
    glDisable(GL_CULL_FACE);
    glLineWidth((float)prefs.surface_selected_line_width);
    draw_array(o->triangles, GL_TRIANGLES, o->triangle_corners);
    draw_array(o->quads, GL_QUADS, o->quad_corners);
    draw_array(o->segments, GL_LINES, o->segment_ends);
    for (const surface_t *s : o->polygons) {
        glBegin(GL_POLYGON);
        for (const listitem *c = s->corners; c; c = c->next) {
            const vertex_t *v = corner_of(c)->vertex;
            glVertex3f(v->x, v->y, v->z);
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
    draw_array(o->points, GL_POINTS, o->point_count);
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
            GLuint names[4] = {o.triangles, o.quads, o.segments, o.points};
            glDeleteBuffers(4, names);
        }
        o = kept_overlay();
    }
}
