// Drawing the object tree inside a frame: each object by its visibility, lock
// and selection and the view's mode preferences, each surface by type and
// flags, with names on the name stack while a view is picked.
#include "view/frame/draw_objects.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/selection.h"
#include "core/texture.h"
#include "core/world.h"
#include "core/prefs.h"
#include "view/gl/draw2d.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/gl/gl_capture.h"
#include "view/gl/materials_gl.h"
#include "view/frame/pick.h"
#include "view/frame/pick_runs.h"
#include "view/gl/polygon_limit.h"
#include "view/frame/renderer.h"
#include "view/frame/selection_overlay.h"
#include "view/frame/textures_gl.h"
#include "view/gl/view_records.h"

namespace {

// The one GLU tessellator, made by prepare_tessellator and kept for the program's life;
// render_triangulated calls into it without checking, so prepare_tessellator must have run before
// any polygon of more than four corners is drawn or picked.
GLUtesselator *triob = nullptr;

// The polygon being tessellated: what the vertex callback sends, and
// whether the tessellator refused it.
struct {
    // render_triangulated sets textured and normals for each polygon. failed is set by tess_error
    // and makes the callbacks send nothing more for that polygon.
    bool textured = false, normals = false, failed = false;
    // Set by render_surface for a flat-shaded polygon that goes to the tessellator, and cleared
    // right after, so each triangle or fan GLU makes carries the surface's normal.
    bool flat = false;  // send flat_normal at the start of each primitive
    point3_t flat_normal = {0, 0, 0};
    // Texture placement of the object being drawn, copied in render_object_surfaces. A corner's
    // coordinate is u * repeat_x + offset_x; e.g. u 0.5, repeat 2 and offset 0.25 give 1.25.
    float repeat_x = 1, repeat_y = 1, offset_x = 0, offset_y = 0;
} tess;

// The culling and shading last set within an object's surfaces (-1: not
// yet), so that a run of alike surfaces sets them once and the primitives
// between stay one batch for GL.
int cull_memory = -1, shade_memory = -1;

// Sends glEnable or glDisable only when the wanted state differs from the last one set.
// render_object_surfaces resets the memory to -1 for each object, so its first surface always sets
// it. Other code here that sets GL_CULL_FACE directly does not go through this memory.
void set_culling(int on)
{
    if (on == cull_memory)
        return;
    cull_memory = on;
    if (on)
        gl_capture::glEnable(GL_CULL_FACE);
    else
        gl_capture::glDisable(GL_CULL_FACE);
}

// Like set_culling, for the shade model. It is reset per object the same way, and
// end_object_surfaces sets GL_FLAT behind its back.
void set_shading(int smooth)
{
    if (smooth == shade_memory)
        return;
    shade_memory = smooth;
    glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
}

// Room for the corners of the polygon being tessellated: the tessellator
// keeps pointers to them until the polygon ends.
std::vector<GLdouble> tess_coords;

// True while the frame is drawn in GL selection mode for picking, when names matter and nothing is
// seen.
bool picking() { return render_mode == GL_SELECT; }

bool visible_unlocked(const object_t *obj)
{
    return (obj->flags & OBJECT_VISIBLE) && !(obj->flags & OBJECT_LOCKED);
}

int surface_type(const surface_t *s) { return s->flags & SURF_TYPE_MASK; }

svertex_t *corner(listitem *c) { return static_cast<svertex_t *>(c->data); }

// Sends the vertex at vertex_draw_position rather than its stored coordinates, so what is drawn
// follows where the vertex is shown.
void send_drawn_position(const vertex_t *v)
{
    point3_t p = vertex_draw_position(v);
    gl_capture::glVertex3f(p.x, p.y, p.z);
}

void send_texcoord(const svertex_t *sv)
{
    glTexCoord2f(sv->u * tess.repeat_x + tess.offset_x, sv->v * tess.repeat_y + tess.offset_y);
}

// Each primitive GLU makes opens here. Once the tessellator has reported an error, nothing more of
// the polygon reaches GL.
void GLAPIENTRY tess_begin(GLenum mode)
{
    if (tess.failed)
        return;
    // The flat normal is sent right after glBegin, so that every primitive of one polygon gets the
    // same normal.
    gl_capture::glBegin(mode);
    if (tess.flat)
        glNormal3f(tess.flat_normal.x, tess.flat_normal.y, tess.flat_normal.z);
}

void GLAPIENTRY tess_end()
{
    if (!tess.failed)
        gl_capture::glEnd();
}

// The vertex data is the svertex_t passed to gluTessVertex. Its texture coordinate and normal go
// before the position, because GL takes the current attributes when glVertex is called.
void GLAPIENTRY tess_vertex(void *data)
{
    if (tess.failed)
        return;
    svertex_t *sv = static_cast<svertex_t *>(data);
    if (tess.textured)
        send_texcoord(sv);
    if (tess.normals)
        glNormal3f(sv->normal.x, sv->normal.y, sv->normal.z);
    send_drawn_position(sv->vertex);
}

// Any error code counts as a refusal; render_triangulated reads the flag after the polygon ends.
void GLAPIENTRY tess_error(GLenum code) { tess.failed = true; }

// The corners as one primitive, at their drawn positions; answers their
// mean.
point3_t corners_primitive(const surface_t *s, GLenum mode)
{
    // Sums the drawn positions while sending them, so a caller gets the surface centre without a
    // second walk.
    point3_t sum = {0, 0, 0};
    gl_capture::glBegin(mode);
    for (listitem *c = s->corners; c; c = c->next) {
        point3_t p = vertex_draw_position(corner(c)->vertex);
        gl_capture::glVertex3f(p.x, p.y, p.z);
        sum.x += p.x, sum.y += p.y, sum.z += p.z;
    }
    gl_capture::glEnd();
    // The divisor is numvert, not the count of corners walked. A surface with numvert 0 gets the
    // origin instead of a division by zero.
    if (s->numvert)
        sum = point3_t{sum.x / s->numvert, sum.y / s->numvert, sum.z / s->numvert};
    return sum;
}

// Outlines of a run of unculled surfaces go to GL as few primitives, so
// that GL is not handed one small primitive per surface. Each becomes the
// same directed segments, clipped the same way, as the primitive it names:
// a line strip or loop becomes separate segments; a triangle or quad in
// line mode becomes one of a run of triangles or quads (GL draws a polygon
// in line mode as the ring of its edges). Anything else, and every surface
// while batching is off, is drawn as the primitive it names.
class segment_batch {
  public:
    // Batching happens only when the caller allows it and the global draw_outlines_batched is
    // nonzero. Otherwise each add draws its own primitive.
    explicit segment_batch(bool allowed) : allowed_(allowed && draw_outlines_batched) {}
    // Closes any primitive still open when the batch goes out of scope, so GL is never left inside
    // glBegin.
    ~segment_batch() { end(); }

    // Answers the mean of the drawn corners.
    point3_t add(const surface_t *s, GLenum mode)
    {
        // 0 means this surface cannot join a batch. Any open batch is closed first, because
        // primitives cannot nest.
        GLenum batch = batch_mode(s, mode);
        if (!batch) {
            end();
            return corners_primitive(s, mode);
        }
        // A new primitive opens only when the kind changes; e.g. a run of triangles followed by a
        // quad closes GL_TRIANGLES and opens GL_QUADS.
        if (open_ != batch) {
            end();
            gl_capture::glBegin(batch);
            open_ = batch;
        }
        point3_t sum = {0, 0, 0}, first = {0, 0, 0}, prev = {0, 0, 0};
        int i = 0;
        // For triangles and quads the corners go straight in. For GL_LINES each corner after the
        // first ends a segment from the one before; e.g. a strip of four corners gives three
        // segments, six vertices.
        for (listitem *c = s->corners; c; c = c->next, i++) {
            point3_t p = vertex_draw_position(corner(c)->vertex);
            if (batch != GL_LINES)
                gl_capture::glVertex3f(p.x, p.y, p.z);
            else if (i > 0)
                segment(prev, p);
            if (i == 0)
                first = p;
            prev = p;
            sum.x += p.x, sum.y += p.y, sum.z += p.z;
        }
        // Only a loop gets the closing segment from last back to first, so a closed line of four
        // corners gives four segments. A polygon in a triangle or quad batch is closed by GL
        // itself.
        if (mode == GL_LINE_LOOP)
            segment(prev, first);
        // numvert is at least 2 here, since batch_mode answers 0 for fewer corners.
        return point3_t{sum.x / s->numvert, sum.y / s->numvert, sum.z / s->numvert};
    }

    void end()
    {
        if (open_)
            gl_capture::glEnd();
        open_ = 0;
    }

  private:
    // A polygon joins a batch only as a triangle (3 corners) or a quad (4). Larger ones are drawn
    // alone. Lines need at least two corners to make a segment.
    GLenum batch_mode(const surface_t *s, GLenum mode) const
    {
        if (!allowed_)
            return 0;
        if (mode == GL_POLYGON)
            return s->numvert == 3 ? GL_TRIANGLES : s->numvert == 4 ? GL_QUADS : 0;
        if (mode == GL_LINE_LOOP || mode == GL_LINE_STRIP)
            return s->numvert >= 2 ? GL_LINES : 0;
        return 0;
    }

    static void segment(const point3_t &a, const point3_t &b)
    {
        gl_capture::glVertex3f(a.x, a.y, a.z);
        gl_capture::glVertex3f(b.x, b.y, b.z);
    }

    bool allowed_;
    // The primitive now open, 0 when none.
    GLenum open_ = 0;
};

// The texture coordinate and normal go before the position, which is what GL binds them to.
void render_flat_or_smooth_corner(const svertex_t *sv, bool textured, bool smooth)
{
    if (textured)
        send_texcoord(sv);
    if (smooth)
        glNormal3f(sv->normal.x, sv->normal.y, sv->normal.z);
    send_drawn_position(sv->vertex);
}

// Lighting and texturing off for an unlit mark, and back to what the caller
// had on. The caller says what that was: an object's drawing may be
// recorded for later, when asking GL would answer for the wrong moment.
struct unlit_scope {
    bool lighting, texturing;
    // Turns both off at once. The destructor turns back on only what the caller named; it never
    // reads GL state.
    unlit_scope(bool lighting_after, bool texturing_after) : lighting(lighting_after), texturing(texturing_after)
    {
        gl_capture::glDisable(GL_LIGHTING);
        gl_capture::glDisable(GL_TEXTURE_2D);
    }
    ~unlit_scope()
    {
        if (lighting)
            gl_capture::glEnable(GL_LIGHTING);
        if (texturing)
            gl_capture::glEnable(GL_TEXTURE_2D);
    }
};

// The preferred vertex size, at least 1; e.g. vert_size 0 gives 1-pixel points.
void set_point_size() { glPointSize((float)(prefs.vert_size < 1 ? 1 : prefs.vert_size)); }

// Every object of the tree, depth first, with fn(obj).
template <typename Fn> void for_each_object(object_t *obj, Fn fn)
{
    fn(obj);
    for (listitem *k = obj->kids; k; k = k->next)
        for_each_object(static_cast<object_t *>(k->data), fn);
}

}  // namespace

// 1 lets outline drawing merge surfaces into shared primitives. 0 draws each outline as its own
// primitive.
int draw_outlines_batched = 1;

// With proj set the orthographic preference decides. Otherwise the 3D view is filled when
// view3dmode is 0.
int filled_mode() { return proj ? prefs.filled_orth : prefs.view3dmode == 0; }

// View 3 takes the 3D preference and any other view the orthographic one, as in the helpers below.
int textures_shown(int view) { return view == 3 ? prefs.view3dtextures : prefs.orth_textures; }

int preview_subdivisions(int view)
{
    return view == 3 ? prefs.preview_subdivisions_3d : prefs.preview_subdivisions_orth;
}

// Edges are drawn over surfaces only when surfaces are both shown and filled in that view's mode.
int edges_shown(int view)
{
    return view == 3 ? (prefs.show_surfaces_3d && prefs.view3dmode == 0) : (prefs.show_surfaces && prefs.filled_orth);
}

int vertex_marks_shown(int view) { return view == 3 ? prefs.show_vertices_3d : prefs.show_vertices; }

// Makes the tessellator on first use only, so later calls cost nothing and the callbacks are
// registered once.
void prepare_tessellator()
{
    if (triob)
        return;
    triob = gluNewTess();
    gluTessCallback(triob, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tess_begin));
    gluTessCallback(triob, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tess_end));
    gluTessCallback(triob, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tess_vertex));
    gluTessCallback(triob, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(tess_error));
}

// True only in vertex select mode with at least one vertex selected. The surface test below works
// the same way.
int any_selected_vertices() { return selectmode == SELECT_MODE_VERTEX && currentselection->num_vertices > 0; }

int any_selected_surfaces() { return selectmode == SELECT_MODE_SURFACE && currentselection->num_surfaces > 0; }

// ---- the tree ----

void render_object_tree(object_t *obj, int view)
{
    // During a manipulation a selected object is drawn under its manipulation matrix. Its kids are
    // drawn inside the same push, so they move with it, and the counter records how deeply the
    // drawing sits inside moved objects.
    bool pushed = manipulation && (obj->flags & OBJECT_SELECTED);
    if (pushed) {
        push_manipulation_matrix(obj);
        drag_inside_moved_object++;
    }
    int filled = filled_mode();
    // A light itself is not drawn here, but its kids still are.
    if (obj->type != OBJECT_LIGHT) {
        if (visible_unlocked(obj)) {
            object_t *proxy = obj->subdivision;
            // A preview needs a level of at least 1, the view's preference and a proxy object to
            // draw.
            bool preview = obj->subdivision_level >= 1 && preview_subdivisions(view) && proxy;
            if (preview) {
                // Filled proxy faces are pushed back in depth, so the edges and outlines drawn
                // over them win the depth test. The offset is reset afterwards whether or not it
                // was set.
                if (filled) {
                    gl_capture::glEnable(GL_POLYGON_OFFSET_FILL);
                    glPolygonOffset(1, 1);
                }
                draw_object_cached(proxy, view, DRAW_PROXY, 0, filled);
                glPolygonOffset(0, 0);
                gl_capture::glDisable(GL_POLYGON_OFFSET_FILL);
                if (!picking() && edges_shown(view))
                    draw_object_cached(proxy, view, DRAW_EDGES, 0, 0);
                // After a preview the object itself is drawn unfilled, as an outline over the
                // proxy.
                filled = 0;
            }
            // In the 3D view a previewed object's own drawing is left out unless
            // show_proxy_subdivisions_3d asks for it.
            if (!(view == 3 && preview && !prefs.show_proxy_subdivisions_3d))
                render_object_named(obj, view, filled);
        } else {
            render_hidden_object(obj, view, filled, 0);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        render_object_tree(static_cast<object_t *>(k->data), view);
    if (pushed) {
        gl_capture::glPopMatrix();
        drag_inside_moved_object--;
    }
}

void render_object_named(object_t *obj, int view, int filled)
{
    int selected = (obj->flags & OBJECT_SELECTED) ? 1 : 0;
    // In the 3D view (proj zero) an object is drawn as selected only while 3D vertex marks are
    // shown.
    if (!proj)
        selected = selected && prefs.show_vertices_3d;
    // Objects carry a pick name only in group and object select modes. Other modes name vertices
    // or surfaces further down.
    bool named = picking() && (selectmode == SELECT_MODE_GROUP || selectmode == SELECT_MODE_OBJECT);
    if (named)
        gl_capture::glPushName(pick_key(obj));
    // Flat views 0 to 2, when not picking, draw body and overlay as two cached drawings, one after
    // the other. Picking and the 3D view use one DRAW_OBJECT drawing.
    if (proj && view >= 0 && view <= 2 && !picking()) {
        draw_object_cached(obj, view, DRAW_OBJECT_BODY, selected, filled);
        draw_object_cached(obj, view, DRAW_OBJECT_OVER, selected, filled);
    } else {
        draw_object_cached(obj, view, DRAW_OBJECT, selected, filled);
    }
    if (proj && !manipulation && prefs.show_objectcentres && obj != world) {
        gl_capture::glDisable(GL_DEPTH_TEST);
        set_col(selected ? COL_SELVERT : COL_VERT);
        // In group mode only groups and objects directly under the world show a centre. The scale
        // falls back to 1 when the view has no window.
        if (selectmode != SELECT_MODE_GROUP || obj->type == OBJECT_GROUP || obj->parent == world)
            draw_centre(&obj->loc, winview[view] ? winview[view]->scale : 1);
        gl_capture::glEnable(GL_DEPTH_TEST);
    }
    if (named)
        gl_capture::glPopName();
}

// In a flat view only locked objects get the grey outline, and a hidden unlocked one draws
// nothing. In 3D each case is shown only when its preference is set.
void render_hidden_object(object_t *obj, int view, int filled, int selected)
{
    bool locked = obj->flags & OBJECT_LOCKED;
    if (proj) {
        if (locked)
            draw_object_cached(obj, view, DRAW_INACTIVE, 0, 0);
    } else if (locked) {
        if (prefs.show_locked_3d)
            draw_object_cached(obj, view, DRAW_INACTIVE, 0, 0);
    } else if (prefs.show_hidden_3d) {
        draw_object_cached(obj, view, DRAW_HIDDEN, 0, filled);
    }
}

void render_inactive_outline(int view, object_t *obj)
{
    gl_capture::glDisable(GL_LIGHTING);
    glColor3f(0.7f, 0.7f, 0.7f);
    // Culled, one colour, and passed as locked, so the outline never carries pick names.
    render_outline_surfacelist(view, 1, 0, obj->surfaces, 1, 0, 0);
}

// The items of a list as a picking pass sends them: the runs the boxes say
// lie outside what the pick looks into are passed over (no boxes: none).
template <typename Send>
static void each_pickable(listitem *list, const std::vector<pick_box> *boxes, Send send)
{
    // index counts items from the list's start, so a run starts at each multiple of PICK_RUN. When
    // pick_run_outside says that run is out of reach, its PICK_RUN items are stepped over together
    // and index stays aligned to the next run.
    size_t index = 0;
    for (listitem *l = list; l;) {
        if (boxes && index % PICK_RUN == 0 && pick_run_outside(*boxes, index)) {
            for (size_t k = 0; k < PICK_RUN && l; k++)
                l = l->next;
            index += PICK_RUN;
            continue;
        }
        send(l->data);
        l = l->next;
        index++;
    }
}

static const std::vector<pick_box> *pickable_vertices(const object_t *obj)
{
    // Boxes only when pick_runs_usable says they may be trusted. nullptr makes each_pickable send
    // every item.
    return pick_runs_usable() ? &pick_runs_of(obj).vertices : nullptr;
}

static const std::vector<pick_box> *pickable_surfaces(const object_t *obj)
{
    return pick_runs_usable() ? &pick_runs_of(obj).surfaces : nullptr;
}

void render_object(object_t *obj, int selected, int view, int filled, int vertex_names)
{
    // Picking vertices gives each its own name and its own one-point primitive, since names cannot
    // change inside glBegin/glEnd.
    if (picking() && selectmode == SELECT_MODE_VERTEX && vertex_names) {
        each_pickable(obj->vertices, pickable_vertices(obj), [](void *data) {
            vertex_t *v = static_cast<vertex_t *>(data);
            gl_capture::glPushName(pick_key(v));
            gl_capture::glBegin(GL_POINTS);
            gl_capture::glVertex3f(v->x, v->y, v->z);
            gl_capture::glEnd();
            gl_capture::glPopName();
        });
        // While picking vertices, surfaces are not drawn, so only vertices can be hit.
        return;
    }
    render_object_body(obj, selected, view, filled);
    render_object_over(obj, selected, view);
}

bool faces_pushed_back(int view)
{
    // Faces are pushed back only with the polygon_offset preference, and then only when something
    // is selected or surfaces are shown, so that marks and edges drawn at the same depth stay on
    // top.
    return prefs.polygon_offset &&
           (!nothing_is_selected() || (view == 3 ? prefs.show_surfaces_3d : prefs.show_surfaces));
}

void render_object_body(object_t *obj, int selected, int view, int filled)
{
    bool pick = picking();
    // In group, object and vertex pick modes the vertices are drawn as well, so an object can be
    // hit by its points. Outside picking they are drawn only when the view shows vertex marks.
    if (pick && (selectmode == SELECT_MODE_GROUP || selectmode == SELECT_MODE_OBJECT || selectmode == SELECT_MODE_VERTEX))
        render_object_vertices(obj, selected);
    else if (!pick && vertex_marks_shown(view))
        render_object_vertices(obj, selected);
    bool offset = faces_pushed_back(view);
    if (offset) {
        gl_capture::glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1, 1);
    }
    render_object_surfaces(obj, selected, view, filled, 1);
    glPolygonOffset(0, 0);
    gl_capture::glDisable(GL_POLYGON_OFFSET_FILL);
}

void render_object_over(object_t *obj, int selected, int view)
{
    // Edges are drawn with selectable 0, so they never carry surface names.
    if (!picking() && edges_shown(view))
        render_selectable_surfaces(view, obj, selected, 0);
    if (!manipulation && (proj ? prefs.show_normals_orth : prefs.show_3d_normals))
        render_normals(obj);
}

void render_object_vertices(object_t *obj, int selected)
{
    // Lighting is off, so points take the mark colour unlit. Polygon mode and offset are put back
    // to fill and zero afterwards.
    gl_capture::glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.1f, 0.1f);
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    gl_capture::glDisable(GL_LIGHTING);
    set_col(selected ? COL_SELVERT : COL_VERT);
    set_point_size();
    gl_capture::glBegin(GL_POINTS);
    // Pick boxes are used only while picking; a normal drawing sends every vertex.
    each_pickable(obj->vertices, picking() ? pickable_vertices(obj) : nullptr,
                  [](void *data) { send_drawn_position(static_cast<vertex_t *>(data)); });
    gl_capture::glEnd();
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPolygonOffset(0, 0);
    gl_capture::glDisable(GL_POLYGON_OFFSET_FILL);
}

bool begin_object_surfaces(object_t *obj, int view, int filled)
{
    // Forgets the last material set, so the first surface of this object always sets its own.
    clear_material_memory();
    // Texturing needs a filled drawing, an object with a texture, the view's preference and an
    // image loaded for the texture id.
    bool textured = filled && obj->has_texture && textures_shown(view) && texture_id_to_image(obj->texture);
    if (filled)
        gl_capture::glEnable(GL_LIGHTING);
    else
        gl_capture::glDisable(GL_LIGHTING);
    gl_capture::glEnable(GL_DEPTH_TEST);
    if (textured) {
        gl_capture::glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        bind_texture_id(obj->texture);
    }
    // The caller passes this on to end_object_surfaces, which undoes the texture state only when
    // it was set here.
    return textured;
}

void end_object_surfaces(bool textured)
{
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (textured) {
        gl_capture::glDisable(GL_ALPHA_TEST);
        gl_capture::glDisable(GL_TEXTURE_2D);
    }
    gl_capture::glDisable(GL_LIGHTING);
    gl_capture::glDisable(GL_BLEND);
    glShadeModel(GL_FLAT);
}

void render_object_surfaces(object_t *obj, int selected, int view, int filled, int selectable)
{
    // GL state may have changed since the last object, so both memories are forgotten and the
    // first surface sets them again.
    cull_memory = shade_memory = -1;
    bool textured = begin_object_surfaces(obj, view, filled);
    if (textured) {
        tess.repeat_x = obj->texture_repeat_x;
        tess.repeat_y = obj->texture_repeat_y;
        tess.offset_x = obj->texture_offset_x;
        tess.offset_y = obj->texture_offset_y;
    }
    if (picking() && selectable) {
        // Surfaces are picked by their area when the view is filled or wireframe_select_lines is
        // off, and by their outline otherwise.
        int fill = filled_mode() || !prefs.wireframe_select_lines;
        each_pickable(obj->surfaces, pickable_surfaces(obj), [&](void *data) {
            render_surface_for_selection(static_cast<surface_t *>(data), view, filled, fill);
        });
    } else if (!filled) {
        // Outlines take each surface's material colour in 3D or with use_rgb_for_orth. Otherwise
        // one line colour is set once for the whole list.
        int material_colours = !proj || prefs.use_rgb_for_orth;
        if (!material_colours)
            set_col(selected ? COL_SELLINE : COL_LINE);
        render_outline_surfacelist(view, 0, material_colours, obj->surfaces, (obj->flags & OBJECT_LOCKED) != 0, 0,
                                   selectable);
    } else {
        for (listitem *l = obj->surfaces; l; l = l->next) {
            surface_t *s = static_cast<surface_t *>(l->data);
            // Empty surfaces and those polygon_too_long refuses are left out of a filled drawing.
            if (s->numvert == 0 || polygon_too_long(s))
                continue;
            render_surface(s, view, filled, textured, selected);
        }
    }
    end_object_surfaces(textured);
}

void render_surface(surface_t *s, int view, int filled, int textured, int selected)
{
    int type = surface_type(s);
    // Surfaces are drawn within a filled object's drawing: lit, and
    // textured when the object is.
    if (type == SURFACE_CLOSED_LINE || type == SURFACE_LINE) {
        // Lines are drawn unlit; lighting comes back on afterwards because a filled object is
        // drawn lit.
        unlit_scope unlit(true, textured);
        if (prefs.use_rgb_for_orth)
            col_set_simple(s->material);
        else
            set_col(selected ? COL_SELLINE : COL_LINE);
        glLineWidth((float)prefs.surface_line_width);
        corners_primitive(s, type == SURFACE_CLOSED_LINE ? GL_LINE_LOOP : GL_LINE_STRIP);
        return;
    }
    // A polygon of fewer than three corners is drawn in cyan: two corners as a line, one or none
    // as points.
    if (s->numvert < 3) {
        unlit_scope unlit(true, textured);
        glColor3ub(0, 255, 255);
        corners_primitive(s, s->numvert == 2 ? GL_LINE_STRIP : GL_POINTS);
        return;
    }
    // Culling is used only in the 3D view, and never for a two-sided surface.
    set_culling(view == 3 && !(s->flags & SURF_TWOSIDED));
    bool smooth = s->flags & SURF_SHADED;
    set_shading(smooth);
    if (material_memory_differs(s->material))
        col_set(s->material, textured);
    // A flat polygon's normal goes with its first corner, inside the
    // primitive, which is the same to GL as before it.
    if (s->numvert > 4 || (s->numvert == 4 && prefs.triangulate_quads)) {
        tess.flat = !smooth;
        tess.flat_normal = s->normal;
        bool drawn = render_triangulated(s, smooth, textured, &s->centre);
        tess.flat = false;
        // A refused polygon is outlined in red, closed back to its first corner. The material
        // memory is cleared because glColor3ub has replaced the current colour, so the next
        // surface must set its material again.
        if (!drawn) {
            unlit_scope unlit(true, textured);
            glColor3ub(255, 0, 0);
            clear_material_memory();
            gl_capture::glBegin(GL_LINE_STRIP);
            for (listitem *c = s->corners; c; c = c->next)
                send_drawn_position(corner(c)->vertex);
            send_drawn_position(corner(s->corners)->vertex);
            gl_capture::glEnd();
        }
        return;
    }
    // Three corners in order (one triangle, to GL the same as a strip of
    // three, which keeps a run of triangles one batch); four as a strip 0,
    // 1, 3, 2.
    svertex_t *sv[4];
    int n = 0;
    for (listitem *c = s->corners; c && n < 4; c = c->next)
        sv[n++] = corner(c);
    // For corners a, b, c, d the strip a, b, d, c makes triangles a-b-d and b-d-c, which cover the
    // quad.
    const int order[4] = {0, 1, 3, 2};
    point3_t sum = {0, 0, 0};
    gl_capture::glBegin(n == 3 ? GL_TRIANGLES : GL_TRIANGLE_STRIP);
    if (!smooth)
        glNormal3f(s->normal.x, s->normal.y, s->normal.z);
    for (int i = 0; i < n; i++) {
        const svertex_t *c = sv[n == 4 ? order[i] : i];
        render_flat_or_smooth_corner(c, textured, smooth);
        point3_t p = vertex_draw_position(c->vertex);
        sum.x += p.x, sum.y += p.y, sum.z += p.z;
    }
    gl_capture::glEnd();
    // The centre is the mean of the drawn positions; render_normals starts each surface's normal
    // there.
    s->centre = point3_t{sum.x / n, sum.y / n, sum.z / n};
}

int render_triangulated(surface_t *s, int normals, int textured, point3_t *centre)
{
    // Corners that are not finite are refused before reaching GLU, and the caller then draws its
    // fallback.
    if (!surface_corners_finite(s))
        return 0;
    tess.textured = textured;
    tess.normals = normals;
    tess.failed = false;
    point3_t sum = {0, 0, 0};
    // One x, y, z per corner, sized before the polygon begins so that no resize moves the stored
    // coordinates while GLU still points at them.
    tess_coords.resize(3 * (size_t)s->numvert);
    gluTessBeginPolygon(triob, nullptr);
    gluTessBeginContour(triob);
    int i = 0;
    for (listitem *c = s->corners; c && i < s->numvert && !tess.failed; c = c->next, i++) {
        svertex_t *sv = corner(c);
        point3_t p = vertex_draw_position(sv->vertex);
        GLdouble *xyz = &tess_coords[3 * (size_t)i];
        xyz[0] = p.x, xyz[1] = p.y, xyz[2] = p.z;
        gluTessVertex(triob, xyz, sv);
        // This centre sums the stored vertex coordinates, not the drawn positions sent to GLU.
        sum.x += sv->vertex->x, sum.y += sv->vertex->y, sum.z += sv->vertex->z;
    }
    bool complete = !tess.failed;
    // The polygon is always ended, so that a refused polygon leaves the
    // tessellator ready for the next one.
    gluTessEndContour(triob);
    gluTessEndPolygon(triob);
    // The centre is updated only when no error came before the contour ended and more than one
    // corner went in.
    if (complete && i > 1)
        *centre = point3_t{sum.x / i, sum.y / i, sum.z / i};
    // This also sees errors raised while the polygon ended. The flag is then cleared, so that the
    // next polygon's callbacks are not muted.
    bool ok = !tess.failed;
    tess.failed = false;
    return ok ? 1 : 0;
}

void render_outline_surfacelist(int view, int cull, int material_colours, listitem *surfaces, int locked,
                                int polygons_as_loops, int selectable)
{
    if (cull)
        gl_capture::glEnable(GL_CULL_FACE);
    else
        gl_capture::glDisable(GL_CULL_FACE);
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth((float)prefs.surface_line_width);
    int last_colour = -1;
    // Surfaces are named only in surface pick mode, for an unlocked list whose caller allows
    // selection.
    bool named = selectable && !locked && picking() && selectmode == SELECT_MODE_SURFACE;
    // Named surfaces each need their own primitive, since a name can only change between glBegin
    // and glEnd, so batching is off for them. It is also off while culling.
    segment_batch batch(!cull && !named);
    for (listitem *l = surfaces; l; l = l->next) {
        surface_t *s = static_cast<surface_t *>(l->data);
        // Colour is sent only when the material changes; last_colour -1 makes the first surface
        // set it.
        if (material_colours && s->material != last_colour) {
            col_set_simple(s->material);
            last_colour = s->material;
        }
        if (named)
            gl_capture::glPushName(pick_key(s));
        GLenum mode;
        switch (surface_type(s)) {
        case SURFACE_LINE: mode = GL_LINE_STRIP; break;
        case SURFACE_CLOSED_LINE: mode = GL_LINE_LOOP; break;
        default:
            // A polygon's normal goes before its primitive; line surfaces get none.
            glNormal3f(s->normal.x, s->normal.y, s->normal.z);
            mode = polygons_as_loops ? GL_LINE_LOOP : GL_POLYGON;
            break;
        }
        // Each outline also refreshes the surface's centre, which render_normals uses.
        s->centre = batch.add(s, mode);
        if (named)
            gl_capture::glPopName();
    }
    batch.end();
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void render_surface_for_selection(surface_t *s, int view, int filled, int fill)
{
    // Culling is off and polygons are filled, so a surface can be hit from either side.
    gl_capture::glDisable(GL_CULL_FACE);
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    bool named = selectmode == SELECT_MODE_SURFACE;
    if (named)
        gl_capture::glPushName(pick_key(s));
    switch (surface_type(s)) {
    case SURFACE_LINE: corners_primitive(s, GL_LINE_STRIP); break;
    case SURFACE_CLOSED_LINE: corners_primitive(s, GL_LINE_LOOP); break;
    default:
        glNormal3f(s->normal.x, s->normal.y, s->normal.z);
        // On the CPU a triangle is its own tessellation: the same area at
        // the same depths, without the tessellator's cost.
        if (!fill)
            corners_primitive(s, GL_LINE_LOOP);
        else if (gl_capture_on && s->numvert == 3)
            s->centre = corners_primitive(s, GL_TRIANGLES);
        else if (!render_triangulated(s, 1, 0, &s->centre))
            corners_primitive(s, GL_POLYGON);
        break;
    }
    if (named)
        gl_capture::glPopName();
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void render_selectable_surfaces(int view, object_t *obj, int selected, int selectable)
{
    gl_capture::glDisable(GL_LIGHTING);
    // Outlines of a selected object take the selected-vertex colour; any other object's outlines
    // are black.
    if (selected)
        set_col(COL_SELVERT);
    else
        glColor3ub(0, 0, 0);
    render_outline_surfacelist(view, 0, 0, obj->surfaces, (obj->flags & OBJECT_LOCKED) != 0, 0, selectable);
}

void render_normals(object_t *obj)
{
    // Normals are drawn unlit, and lighting and texturing are left off afterwards.
    unlit_scope unlit(false, false);
    glColor3ub(255, 0, 255);
    float size = (float)prefs.size_show_normals;
    gl_capture::glBegin(GL_LINES);
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        // Each normal starts at the centre last stored by a drawing of the surface, so it follows
        // the surfaces drawn before it.
        gl_capture::glVertex3f(s->centre.x, s->centre.y, s->centre.z);
        gl_capture::glVertex3f(s->centre.x + s->normal.x * size, s->centre.y + s->normal.y * size,
                               s->centre.z + s->normal.z * size);
    }
    gl_capture::glEnd();
}

void draw_centre(const point3_t *position, float view_scale)
{
    gl_capture::glPushMatrix();
    gl_capture::glTranslatef(position->x, position->y, position->z);
    // The cross's size is divided by the view's scale, so it keeps one size on screen; e.g.
    // object_centre_size 10 at scale 2 gives half-lengths of 5 units. A scale of zero or less
    // counts as 1.
    float s = (float)prefs.object_centre_size / (view_scale > 0 ? view_scale : 1);
    gl_capture::glScalef(s, s, s);
    glLineWidth((float)prefs.surface_line_width);
    gl_capture::glBegin(GL_LINES);
    gl_capture::glVertex3f(-1, 0, 0);
    gl_capture::glVertex3f(1, 0, 0);
    gl_capture::glVertex3f(0, -1, 0);
    gl_capture::glVertex3f(0, 1, 0);
    gl_capture::glVertex3f(0, 0, -1);
    gl_capture::glVertex3f(0, 0, 1);
    gl_capture::glEnd();
    gl_capture::glPopMatrix();
}

// ---- selection highlights ----

void render_selected_vertices(int view)
{
    // The selection overlay is tried first while the cache is on. Only if it draws nothing does
    // the whole tree get walked here for selected vertices.
    if (draw_cache_enabled && overlay_draw_selected_vertices(view))
        return;
    gl_capture::glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl_capture::glDisable(GL_LIGHTING);
    set_col(COL_SELVERT);
    set_point_size();
    gl_capture::glBegin(GL_POINTS);
    for_each_object(world, [](object_t *obj) {
        for (listitem *l = obj->vertices; l; l = l->next) {
            vertex_t *v = static_cast<vertex_t *>(l->data);
            if (v->flags & VERTEX_SELECTED)
                send_drawn_position(v);
        }
    });
    gl_capture::glEnd();
    glPolygonOffset(0, 0);
    gl_capture::glDisable(GL_POLYGON_OFFSET_FILL);
}

void render_selected_surfaces(int view, int cull)
{
    // The overlay is used only without culling. A culled highlight is always drawn directly from
    // the tree.
    if (!cull && draw_cache_enabled && overlay_draw_selected_surfaces(view))
        return;
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl_capture::glDisable(GL_LIGHTING);
    set_col(COL_SELVERT);
    if (cull)
        gl_capture::glEnable(GL_CULL_FACE);
    else
        gl_capture::glDisable(GL_CULL_FACE);
    glLineWidth((float)prefs.surface_selected_line_width);
    // Batching is off while culling, as in render_outline_surfacelist. The line width goes back to
    // 1 once the highlights are drawn.
    segment_batch batch(!cull);
    for_each_object(world, [&batch](object_t *obj) {
        for (listitem *l = obj->surfaces; l; l = l->next) {
            surface_t *s = static_cast<surface_t *>(l->data);
            if (!(s->flags & SURF_SELECTED))
                continue;
            int type = surface_type(s);
            batch.add(s, type == SURFACE_LINE ? GL_LINE_STRIP : type == SURFACE_CLOSED_LINE ? GL_LINE_LOOP : GL_POLYGON);
        }
    });
    batch.end();
    gl_capture::glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glLineWidth(1);
}
