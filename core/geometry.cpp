// Geometry of single surfaces: the face normal rule, view planes, area,
// coplanarity, convexity, triangulation through the GLU tessellator, edge
// midpoints and repeated corners.
#include "core/geometry.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/hooks.h"
#include "core/list_sweep.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/vertex.h"

static const vertex_t *corner_vertex(const listitem *cell)
{
    return static_cast<const svertex_t *>(cell->data)->vertex;
}

// Cross product of b - a and c - a, not normalized: its length is twice the triangle's area. For a
// = (0,0,0), b = (1,0,0), c = (0,1,0) it is (0,0,1).
point3_t cross_at(const point3_t *a, const point3_t *b, const point3_t *c)
{
    point3_t n;
    n.x = (b->y - a->y) * (c->z - a->z) - (c->y - a->y) * (b->z - a->z);
    n.y = (b->z - a->z) * (c->x - a->x) - (c->z - a->z) * (b->x - a->x);
    n.z = (b->x - a->x) * (c->y - a->y) - (c->x - a->x) * (b->y - a->y);
    return n;
}

static float length_of(const point3_t &p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

// The cast relies on vertex_t beginning with its x, y and z floats laid out as in point3_t.
static const point3_t *as_point(const vertex_t *v) { return reinterpret_cast<const point3_t *>(v); }

// ---- normals and planes ----

void normalize_point(point3_t *p)
{
    float len = length_of(*p);
    // A zero vector becomes (1,0,0), so a degenerate input still yields a unit vector.
    if (len == 0) {
        *p = point3_t{1, 0, 0};
        return;
    }
    p->x /= len;
    p->y /= len;
    p->z /= len;
}

void calc_normal(const point3_t *a, const point3_t *b, const point3_t *c, point3_t *out)
{
    *out = cross_at(a, b, c);
    normalize_point(out);
}

// True when |c| < 1e-7, by truncating c times ten million toward zero: 5e-8 scales to 0.5 and
// truncates to 0, while 2e-7 gives 2.
static bool negligible(float c) { return std::trunc((double)c * 10000000.0) == 0; }

void surface_calc_normal(surface_t *s)
{
    // Fewer than three corners leave the normal as it was.
    if (s->numvert < 3)
        return;
    // The first consecutive triple whose cross product is not negligible in every axis sets the
    // normal; when all are negligible, the last triple's tiny product is used. A unit square wound
    // (0,0,0),(1,0,0),(1,1,0),(0,1,0) stops at the first triple with (0,0,1).
    point3_t n{0, 0, 0};
    // Triples that wrap past the last corner are not tried.
    for (listitem *p = s->corners; p && p->next && p->next->next; p = p->next) {
        n = cross_at(as_point(corner_vertex(p)), as_point(corner_vertex(p->next)),
                     as_point(corner_vertex(p->next->next)));
        if (!(negligible(n.x) && negligible(n.y) && negligible(n.z)))
            break;
    }
    // A zero product, with all corners collinear or coincident, leaves the normal (0,0,0) instead
    // of dividing by zero.
    float len = length_of(n);
    if (len == 0)
        len = 1;
    s->normal = point3_t{n.x / len, n.y / len, n.z / len};
}

// Picks the plane the face is seen flattest in by the largest normal component: z largest gives 0
// (x-y), x gives 1 (z-y), y gives 2 (x-z), matching project and point_inside_box2. A tie for the
// largest, as (1,1,0), gives -1.
int normal_find_plane(const point3_t *n)
{
    float x = std::fabs(n->x), y = std::fabs(n->y), z = std::fabs(n->z);
    if (y > x && y > z)
        return 2;
    if (z > x && z > y)
        return 0;
    if (x > y && x > z)
        return 1;
    return -1;
}

int points_are_coplanar(listitem *points)
{
    if (list_count(points) < 3)
        return 0;
    // The plane comes from the first three points alone; if they are collinear the cross product
    // is zero and the set is reported as not coplanar.
    const point3_t *a = static_cast<const point3_t *>(points->data);
    const point3_t *b = static_cast<const point3_t *>(points->next->data);
    const point3_t *c = static_cast<const point3_t *>(points->next->next->data);
    point3_t n = cross_at(a, b, c);
    float len = length_of(n);
    if (len == 0) {
        printf("zero plane normal\n");
        return 0;
    }
    n = point3_t{n.x / len, n.y / len, n.z / len};
    // d is the plane's signed distance from the origin; each point's distance from the plane is
    // then held against prefs.convexhull_precision.
    double d = (double)n.x * a->x + (double)n.y * a->y + (double)n.z * a->z;
    for (listitem *p = points; p; p = p->next) {
        const point3_t *q = static_cast<const point3_t *>(p->data);
        double dist = (double)n.x * q->x + (double)n.y * q->y + (double)n.z * q->z - d;
        if (std::fabs(dist) > prefs.convexhull_precision)
            return 0;
    }
    return 1;
}

int point_inside_box2(int view, const point3_t *p, const point3_t *max, const point3_t *min)
{
    // Comparisons are strict, so a point on the box's boundary is outside; view uses the plane
    // numbers of normal_find_plane.
    switch (view) {
    case 0:
        return p->x > min->x && p->x < max->x && p->y > min->y && p->y < max->y;
    case 1:
        return p->z > min->z && p->z < max->z && p->y > min->y && p->y < max->y;
    case 2:
        return p->x > min->x && p->x < max->x && p->z > min->z && p->z < max->z;
    default:
        return 0;
    }
}

// ---- convexity ----
// The corner ring projected onto the view plane the face is seen flat in,
// classified by counting direction reversals and turn signs along it.

namespace {

struct point2 {
    float u, w;
};

// direction is the sign of the last step, changes counts reversals of it, turn_sign is the first
// nonzero bend seen and concave records any bend against it.
struct convexity_walk {
    int direction = 0;
    int changes = 0;
    int turn_sign = 0;
    bool concave = false;
    point2 prev{}, cur{};
};

// Steps are ordered by u, then by w for equal u: moving to a larger coordinate gives -1, a smaller
// one 1, the same point 0. A convex ring reverses this direction twice per loop.
int step_direction(const point2 &p, const point2 &q)
{
    if (q.u > p.u)
        return -1;
    if (q.u < p.u)
        return 1;
    if (q.w > p.w)
        return -1;
    if (q.w < p.w)
        return 1;
    return 0;
}

int turn_of(const point2 &p, const point2 &q, const point2 &r)
{
    // Sign of the 2D cross product of q - p and r - q: which way the path bends at q, 0 when the
    // three are collinear.
    float g = (r.u - q.u) * (q.w - p.w) - (r.w - q.w) * (q.u - p.u);
    return g < 0 ? -1 : (g > 0 ? 1 : 0);
}

void walk_to(convexity_walk &w, const point2 &x)
{
    int d = step_direction(w.cur, x);
    if (d == -w.direction)
        w.changes++;
    w.direction = d;
    int t = turn_of(w.prev, w.cur, x);
    if (t != 0) {
        // Collinear steps set nothing; the first bend fixes turn_sign and any later bend the other
        // way marks the ring concave.
        if (w.turn_sign == -t)
            w.concave = true;
        else
            w.turn_sign = t;
    }
    w.prev = w.cur;
    w.cur = x;
}

point2 project(const vertex_t *v, int plane)
{
    switch (plane) {
    case 1:
        return point2{v->z, v->y};
    case 2:
        return point2{v->x, v->z};
    default:
        return point2{v->x, v->y};
    }
}

}  // namespace

static int convexity_class(surface_t *s)
{
    if (s->numvert < 3 || !s->corners || !s->corners->next)
        return CONVEX_NOT;
    // A normal with a tie falls back to the x-y projection.
    int plane = normal_find_plane(&s->normal);
    if (plane < 0)
        plane = 0;
    point2 first = project(corner_vertex(s->corners), plane);
    point2 second = project(corner_vertex(s->corners->next), plane);
    convexity_walk w;
    // The walk is seeded with the first two corners, so the loop starts at the third.
    w.direction = step_direction(first, second);
    w.prev = first;
    w.cur = second;
    for (listitem *p = s->corners->next->next; p && !w.concave; p = p->next)
        walk_to(w, project(corner_vertex(p), plane));
    // Closing the ring back to the first corner is skipped when the last corner projects onto it,
    // as in a ring stored with its first corner repeated.
    if (!w.concave && step_direction(w.cur, first) != 0)
        walk_to(w, first);
    // Stepping on to the second corner also tests the bend at the first one.
    if (!w.concave)
        walk_to(w, second);
    if (w.concave)
        return CONVEX_NOT;
    // More than two reversals: with any bend seen the face is not convex; with none, every step
    // was collinear.
    if (w.changes > 2)
        return w.turn_sign != 0 ? CONVEX_NOT : CONVEX_NOT_DEGENERATE;
    // Otherwise the sign of the bends decides: +1 answers CONVEX_CCW, -1 CONVEX_CW, none
    // CONVEX_DEGENERATE.
    if (w.turn_sign == 1)
        return CONVEX_CCW;
    if (w.turn_sign == -1)
        return CONVEX_CW;
    return CONVEX_DEGENERATE;
}

int surface_convexity_class(surface_t *s)
{
    int c = convexity_class(s);
    switch (c) {
    case CONVEX_NOT:
        debugf("Not Convex");
        break;
    case CONVEX_NOT_DEGENERATE:
        debugf("Not Convex Degenerate\n");
        break;
    case CONVEX_DEGENERATE:
        debugf("Convex Degenerate\n");
        break;
    case CONVEX_CCW:
        debugf("Convex Counter-Clockwise\n");
        break;
    default:
        debugf("Convex Clockwise\n");
        break;
    }
    return c;
}

int surface_is_convex(surface_t *s)
{
    int c = surface_convexity_class(s);
    // A degenerate ring with at most two reversals counts as convex.
    return c == CONVEX_DEGENERATE || c == CONVEX_CCW || c == CONVEX_CW;
}

// ---- triangulation ----
// The tessellator reports through callbacks, so the state of one call lives
// here; one triangulation runs at a time.

namespace {

// source gives the properties copied onto each triangle; current is the triangle being filled, or
// null between triangles.
struct tess_state {
    surface_t *source;
    listitem *triangles;  // finished, newest first
    surface_t *current;
    int counter;  // corners delivered; not reset by begin
    bool error;
    // Out of memory in a callback: nothing more is made, and the
    // triangulation fails once the tessellator is done (an exception must
    // not unwind through the tessellator, which would keep its memory).
    bool out_of_memory;
};

tess_state tess;

#ifndef CALLBACK
#define CALLBACK
#endif

void start_triangle()
{
    tess.current = new_surface();
    surface_copy_properties(tess.source, tess.current);
}

void finish_triangle()
{
    if (!tess.current)
        return;
    surface_t *t = tess.current;
    tess.current = nullptr;
    // A triangle that received no corners, as between two begins, is freed rather than kept.
    if (!t->corners) {
        surface_free(t);
        return;
    }
    // If the list cell cannot be made the triangle is freed here and the bad_alloc goes on to
    // in_callback, which records it.
    try {
        list_add_item_head(&tess.triangles, t);
    } catch (const std::bad_alloc &) {
        surface_free(t);
        throw;
    }
}

// Runs one callback's work; out of memory, it stops the making.
template <class F> void in_callback(F work)
{
    if (tess.out_of_memory)
        return;
    try {
        work();
    } catch (const std::bad_alloc &) {
        tess.out_of_memory = true;
    }
}

void CALLBACK tess_begin(GLenum)
{
    // A begin closes whatever triangle is open before starting the next.
    in_callback([] {
        finish_triangle();
        start_triangle();
    });
}

void CALLBACK tess_vertex(void *data)
{
    // data is the corner pointer handed to gluTessVertex, so the copy can take its vertex, texture
    // coordinates and normal.
    const svertex_t *corner = static_cast<const svertex_t *>(data);
    if (!corner) {
        tess.error = true;
        return;
    }
    in_callback([corner] {
        // Corners arrive as independent triangles, so each fourth one closes the triangle and
        // starts another: six corners in one begin make two triangles, the counter running 1,2,3
        // then 1,2,3.
        if (++tess.counter > 3) {
            finish_triangle();
            start_triangle();
            tess.counter = 1;
        }
        // current is null for a corner with no triangle open, for example after tess_end.
        if (!tess.current)
            start_triangle();
        // The new corner shares the original's vertex; only the corner record is copied.
        svertex_t *sv = new_svertex(corner->vertex, corner->u, corner->v);
        sv->normal = corner->normal;
        try {
            surface_add_svertex(tess.current, sv);
        } catch (const std::bad_alloc &) {
            svertex_free(sv);
            throw;
        }
    });
}

void CALLBACK tess_end()
{
    in_callback([] { finish_triangle(); });
}

// Only flagged; the triangles made so far are discarded once the tessellator returns.
void CALLBACK tess_error(GLenum) { tess.error = true; }

// Registering an edge-flag callback makes the tessellator deliver
// independent triangles only, never fans or strips.
void CALLBACK tess_edge_flag(GLboolean) {}

surface_t *fallback_triangle(surface_t *s, svertex_t *a, svertex_t *b, svertex_t *c)
{
    surface_t *t = new_surface();
    surface_copy_properties(s, t);
    surface_add_vertex(t, a->vertex, a->u, a->v);
    surface_add_vertex(t, b->vertex, b->u, b->v);
    surface_add_vertex(t, c->vertex, c->u, c->v);
    return t;
}

// One tessellator serves every surface of a run, and the next: a fresh one
// per surface costs an allocation of its vertex cache, a large block, for
// each polygon of a million.
GLUtesselator *kept = nullptr;

GLUtesselator *kept_tessellator()
{
    if (kept)
        return kept;
    // Made on first use and kept; the callbacks are registered once, for every later surface.
    kept = gluNewTess();
    if (kept) {
        gluTessCallback(kept, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(tess_begin));
        gluTessCallback(kept, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(tess_vertex));
        gluTessCallback(kept, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(tess_end));
        gluTessCallback(kept, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(tess_error));
        gluTessCallback(kept, GLU_TESS_EDGE_FLAG, reinterpret_cast<_GLUfuncptr>(tess_edge_flag));
    }
    return kept;
}

void drop_kept_tessellator()
{
    // Clearing kept makes the next kept_tessellator call build and register a fresh one.
    if (kept)
        gluDeleteTess(kept);
    kept = nullptr;
}

}  // namespace

bool surface_corners_finite(const surface_t *s)
{
    for (const listitem *p = s->corners; p; p = p->next) {
        const vertex_t *v = corner_vertex(p);
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    }
    return true;
}

listitem *surface_get_triangulations(surface_t *s)
{
    // The tessellator crashes on a NaN, and no triangle of an infinite
    // corner has an area or a place to be drawn.
    if (s->numvert < 3 || !surface_corners_finite(s))
        return nullptr;
    // Reset before each run, so the counter and flags of the last surface do not carry over.
    tess = tess_state{s, nullptr, nullptr, 0, false, false};

    GLUtesselator *tobj = kept_tessellator();
    if (tobj) {
        // The tessellator keeps pointers to the coordinates until the end.
        std::vector<GLdouble> coords(3 * (size_t)s->numvert);
        gluTessBeginPolygon(tobj, nullptr);
        gluTessBeginContour(tobj);
        size_t i = 0;
        // The loop ends at whichever runs out first, the corner list or the numvert slots of
        // coords, so corners past numvert are not passed.
        for (listitem *p = s->corners; p && i + 3 <= coords.size(); p = p->next, i += 3) {
            svertex_t *corner = static_cast<svertex_t *>(p->data);
            coords[i] = corner->vertex->x;
            coords[i + 1] = corner->vertex->y;
            coords[i + 2] = corner->vertex->z;
            // Each coordinate triple stays at its own place in coords until gluTessEndPolygon, and
            // the corner rides along as the data tess_vertex receives.
            gluTessVertex(tobj, &coords[i], corner);
        }
        gluTessEndContour(tobj);
        gluTessEndPolygon(tobj);
        // After a failure the tessellator is not trusted again: the next
        // surface gets a fresh one.
        if (tess.error || tess.out_of_memory)
            drop_kept_tessellator();
    } else {
        tess.error = true;
    }
    // Closes a triangle the tessellator left open without an end call; after an out-of-memory it
    // does nothing.
    in_callback([] { finish_triangle(); });
    if (tess.out_of_memory) {
        // Every partial result is released and the state reset before bad_alloc leaves, so the
        // next call starts clean.
        if (tess.current)
            surface_free(tess.current);
        zv_surfacelist_free(&tess.triangles);
        tess = tess_state{};
        throw std::bad_alloc();
    }

    listitem *result = tess.triangles;
    bool error = tess.error;
    tess = tess_state{};
    if (!error)
        return result;
    zv_surfacelist_free(&result);
    // Any rejected shape other than a quadrilateral gives no triangles.
    if (s->numvert != 4)
        return nullptr;
    // A quadrilateral the tessellator rejects (a bow-tie) still splits along
    // its first diagonal.
    svertex_t *c[4];
    listitem *p = s->corners;
    for (int k = 0; k < 4; k++, p = p->next)
        c[k] = static_cast<svertex_t *>(p->data);
    // list_add_item answers the cell to append after, so the second triangle follows the first:
    // (c0,c1,c2) then (c0,c2,c3).
    listitem *tail = list_add_item(&result, fallback_triangle(s, c[0], c[1], c[2]));
    list_add_item_fast(&result, tail, fallback_triangle(s, c[0], c[2], c[3]));
    return result;
}

listitem *surface_triangulate(object_t *obj, surface_t *s)
{
    // Triangles and smaller surfaces are left as they are and answer null.
    if (s->numvert <= 3)
        return nullptr;
    listitem *triangles = surface_get_triangulations(s);
    if (!triangles)
        return nullptr;
    // Each triangle joins obj at the head of its surfaces before the original is removed and
    // freed; the surfaces of the answered list now belong to obj.
    for (listitem *p = triangles; p; p = p->next)
        object_add_surface_head(obj, static_cast<surface_t *>(p->data));
    object_remove_surface(obj, s);
    surface_free(s);
    return triangles;
}

listitem *zv_object_get_triangle_surfaces(object_t *obj)
{
    listitem *result = nullptr;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // Only polygons of three or more corners contribute: triangles as clones, larger ones
        // tessellated; a surface that fails to tessellate adds nothing.
        if (surface_get_type(s) != SURFACE_POLYGON || s->numvert < 3)
            continue;
        if (s->numvert == 3)
            list_add_item_head(&result, surface_clone(s));
        else
            list_prepend_list(&result, surface_get_triangulations(s));
    }
    return result;
}

// ---- area ----

static float distance(const vertex_t *a, const vertex_t *b)
{
    return length_of(point3_t{b->x - a->x, b->y - a->y, b->z - a->z});
}

float zv_surface_calculate_area(surface_t *s)
{
    // The area is the sum of Heron's formula over the triangulation: a 3-4-5 triangle has
    // half-perimeter 6, product 6*3*2*1 = 36, area 6.
    if (s->numvert < 3)
        return 0;
    listitem *triangles = surface_get_triangulations(s);
    float sum = 0;
    for (listitem *p = triangles; p; p = p->next) {
        surface_t *t = static_cast<surface_t *>(p->data);
        // Summing stops at the first result that is not a triangle.
        if (t->numvert != 3)
            break;
        const vertex_t *p0 = corner_vertex(t->corners);
        const vertex_t *p1 = corner_vertex(t->corners->next);
        const vertex_t *p2 = corner_vertex(t->corners->next->next);
        float a = distance(p0, p1), b = distance(p1, p2), c = distance(p2, p0);
        float half = (a + b + c) / 2;
        float product = half * (half - a) * (half - b) * (half - c);
        // Rounding makes the product of a needle triangle slightly negative.
        if (product < 0)
            product = 0;
        sum = (float)(sum + std::sqrt((double)product));
    }
    zv_surfacelist_free(&triangles);
    return sum;
}

// ---- editing corners ----

static vertex_t *insert_vertex(surface_t *s, vertex_t *a, vertex_t *b, int *created, vertex_map *map)
{
    if (created)
        *created = 0;
    int n = s->numvert;
    // A surface with no owner has nowhere to put the new vertex, and one already at
    // SURFACE_MAX_CORNERS cannot grow.
    if (!s->owner || n >= SURFACE_MAX_CORNERS)
        return nullptr;
    int ia = surface_vertex_index(s, a), ib = surface_vertex_index(s, b);
    if (ia < 0 || ib < 0)
        return nullptr;

    // Find where the corner goes before touching the object, so that a
    // refusal leaves everything as it was.
    svertex_t *ca = surface_get_svertex(s, a), *cb = surface_get_svertex(s, b);
    listitem *before = nullptr;  // null: at the head of the ring
    // When a and b are the first and last corners the edge is the one closing the ring, and the
    // midpoint goes at the head: with four corners, indices 0 and 3 give |0-3|+1 = 4. Two corners
    // always take the search, since indices 0 and 1 would look like a wrap too.
    if (n == 2 || std::abs(ia - ib) + 1 != n) {
        listitem *p = s->corners;
        for (; p && p->next; p = p->next) {
            const vertex_t *here = corner_vertex(p), *next = corner_vertex(p->next);
            if ((here == a && next == b) || (here == b && next == a))
                break;
        }
        // a and b are not next to each other in the ring; nothing has been changed yet, so null is
        // answered.
        if (!p || !p->next)
            return nullptr;
        // The new corner goes ahead of the later corner of the pair, between the two.
        before = p->next;
        // The corners of this very edge carry the values to blend.
        ca = static_cast<svertex_t *>(corner_vertex(p) == a ? p->data : p->next->data);
        cb = static_cast<svertex_t *>(corner_vertex(p) == a ? p->next->data : p->data);
    }

    point3_t mid;
    calc_centre(as_point(a), as_point(b), &mid);
    int made = 0;
    // made is handed on through *created only once the corner is in place.
    vertex_t *v = map ? object_add_new_vertex_reuse_status_map(s->owner, &mid, &made, map)
                      : object_add_new_vertex_reuse_status(s->owner, &mid, &made);
    if (!v)
        return nullptr;
    // Texture coordinates and normal are the plain averages of the edge's two corners; the normal
    // is not renormalized, so (1,0,0) and (0,1,0) give (0.5,0.5,0).
    svertex_t *sv = new_svertex(v, (ca->u + cb->u) / 2, (ca->v + cb->v) / 2);
    sv->normal = point3_t{(ca->normal.x + cb->normal.x) / 2, (ca->normal.y + cb->normal.y) / 2,
                          (ca->normal.z + cb->normal.z) / 2};
    if (before)
        list_insert_item(&s->corners, before->data, sv);
    else
        list_add_item_head(&s->corners, sv);
    s->numvert++;
    if (created)
        *created = made;
    return v;
}

vertex_t *surface_insert_vertex(surface_t *s, vertex_t *a, vertex_t *b, int *created)
{
    return insert_vertex(s, a, b, created, nullptr);
}

vertex_t *surface_insert_vertex_map(surface_t *s, vertex_t *a, vertex_t *b, int *created,
                                    vertex_map *map)
{
    return insert_vertex(s, a, b, created, map);
}

int surface_optimize(surface_t *s)
{
    // Sorting (vertex, position) pairs groups each vertex's corners: a vertex
    // used k times makes k(k-1)/2 pairs and keeps only its first corner.
    std::vector<std::pair<const vertex_t *, int>> uses;
    uses.reserve(s->numvert);
    int i = 0;
    for (listitem *p = s->corners; p; p = p->next)
        uses.emplace_back(corner_vertex(p), i++);
    // Pairs sort by vertex, then by position, so within a vertex's run the first entry is its
    // earliest corner, the one kept.
    std::sort(uses.begin(), uses.end());
    std::vector<bool> repeated(uses.size());
    int pairs = 0;
    for (size_t k = 0, run = 0; k < uses.size(); k++) {
        // run counts the earlier entries of the same vertex, so adding it sums 0+1+2 = 3 for a
        // vertex used three times. For corners A B A C A, positions 2 and 4 are marked, 3 is
        // answered and two corners go.
        run = (k > 0 && uses[k].first == uses[k - 1].first) ? run + 1 : 0;
        pairs += (int)run;
        if (run)
            repeated[uses[k].second] = true;
    }
    // With no repeated vertex the ring is left untouched.
    if (!pairs)
        return 0;
    int position = 0;
    // position follows the corners only if list_sweep asks about each cell once, in list order;
    // what it answers is taken as the number of corners removed.
    s->numvert -= list_sweep(&s->corners, [&](void *data) {
        if (!repeated[position++])
            return false;
        svertex_free(static_cast<svertex_t *>(data));
        return true;
    });
    return pairs;
}
