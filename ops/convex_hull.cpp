// The convexhull command: the 2D hull by monotone chains on the projected
// points, the 3D hull by the exact incremental method of hull3d.cpp.
#include "ops/convex_hull.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/vertex_map.h"

namespace {

const char *const HULL_FAILED =
    "Convex hull failed\nThis may be because there's more than one vertex at the same position\n"
    "If the points are in different objects, merge them together and optimize the vertices\n"
    "before selecting this function.";

const vertex_t *as_vertex(const listitem *p) { return static_cast<const vertex_t *>(p->data); }

bool all_finite(listitem *vertices)
{
    for (listitem *p = vertices; p; p = p->next) {
        const vertex_t *v = as_vertex(p);
        if (!std::isfinite(v->x) || !std::isfinite(v->y) || !std::isfinite(v->z))
            return false;
    }
    return true;
}

// coordinate times 100000, truncated toward zero, when it fits in 32 bits.
bool quantise(float c, int64_t *out)
{
    const double q = std::trunc((double)c * 100000.0);
    if (!(q >= -2147483648.0 && q <= 2147483647.0))
        return false;
    *out = (int64_t)q;
    return true;
}

void make_hull_3d(listitem *vertices)
{
    display_message("convex hull...");
    set_progress_bar(0);
    // Kept from call to call with their room, for the reason given in
    // hull3d.cpp.
    static std::vector<hull_point> points;
    static std::vector<hull_face> faces;
    if (!hull_read_vertices(vertices, &points)) {
        message_dialog("%s", HULL_FAILED);
        set_progress_bar(0);
        return;
    }
    set_progress_bar(20);
    hull_status status = hull3d_build(points, &faces);
    switch (status) {
    case HULL_OK:
        break;
    case HULL_OUT_OF_MEMORY:
        // Ends as every edit that runs out does: the command says "out of
        // memory", and nothing of the hull was made.
        set_progress_bar(0);
        throw std::bad_alloc();
    case HULL_COLLINEAR:
    case HULL_COPLANAR:
        printf(status == HULL_COLLINEAR ? "All points are Collinear!\n" : "All points are coplanar!\n");
        message_dialog("%s", HULL_FAILED);
        set_progress_bar(0);
        return;
    }
    set_progress_bar(60);
    object_t *hull = hull_make_object(points, faces);
    // The bar is done with before the frames are asked for: moving it runs
    // the idle tasks, which would draw them inside the command.
    set_progress_bar(0);
    add_undoable_world_add_object("convex hull", hull);
    display_message("Done.");
    redraw_all();
    display_status();
}

}  // namespace

void selected_make_convex_hull()
{
    listitem *vertices = zv_selection_get_vertices();
    try {
        if (list_count(vertices) <= 2) {
            message_dialog("Select 3 or more points to make a surface from");
        } else if (!all_finite(vertices)) {
            message_dialog("%s", HULL_FAILED);
        } else if (points_are_coplanar(vertices)) {
            debugf("Points are coplanar - using 2d Convex hull\n");
            convex_hull_2d(vertices);
        } else {
            debugf("Points are not coplanar - using 3d Convex hull\n");
            make_hull_3d(vertices);
        }
    } catch (...) {
        set_progress_bar(0);
        list_free(&vertices);
        throw;
    }
    list_free(&vertices);
}

// ---- the 3D hull ----

int hull_read_vertices(listitem *vertices, std::vector<hull_point> *points)
{
    points->clear();
    points->reserve((size_t)list_count(vertices));
    for (listitem *p = vertices; p; p = p->next) {
        const vertex_t *v = as_vertex(p);
        hull_point h;
        if (!quantise(v->x, &h.x) || !quantise(v->y, &h.y) || !quantise(v->z, &h.z)) {
            points->clear();
            return 0;
        }
        points->push_back(h);
    }
    return 1;
}

object_t *hull_make_object(const std::vector<hull_point> &points, const std::vector<hull_face> &faces)
{
    object_t *obj = new_object(0);
    object_set_name(obj, "convexhull");
    // A closed surface of triangles has half as many vertices as faces, and
    // two more: room for those, in a table kept from call to call.
    static vertex_map map;
    map.clear();
    try {
        map.reserve(faces.size() / 2 + 2);
        for (const hull_face &f : faces) {
            vertex_t *corner[3];
            for (int k = 0; k < 3; k++) {
                const hull_point &h = points[(size_t)f.v[k]];
                const point3_t at{(float)(h.x / 100000.0), (float)(h.y / 100000.0), (float)(h.z / 100000.0)};
                corner[k] = object_add_new_vertex_reuse_map(obj, &at, &map);
            }
            zv_object_add_triangle(obj, corner[0], corner[1], corner[2]);
        }
        object_calc_normals_force(obj);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

// ---- the 2D hull ----

int hull2d_ccw(const hull2d_point *pts, const int *V, int i, int j, int k)
{
    const hull2d_point &pi = pts[V[i]], &pj = pts[V[j]], &pk = pts[V[k]];
    const double ax = (double)pi.a - pj.a, ay = (double)pi.b - pj.b;
    const double bx = (double)pk.a - pj.a, by = (double)pk.b - pj.b;
    return ax * by - ay * bx <= 0;
}

int hull2d_make_chain(const hull2d_point *pts, int *V, int n, bool high)
{
    // Equal points keep their list order, so that every run is the same.
    std::sort(V, V + n, [pts, high](int x, int y) {
        const hull2d_point &p = pts[high ? y : x], &q = pts[high ? x : y];
        if (p.a != q.a)
            return p.a < q.a;
        if (p.b != q.b)
            return p.b > q.b;
        return x < y;
    });
    int s = 1;
    for (int i = 2; i < n; i++) {
        int j = s;
        while (j >= 1 && hull2d_ccw(pts, V, i, j, j - 1))
            j--;
        s = j + 1;
        std::swap(V[s], V[i]);
    }
    return s;
}

int hull2d_build(const hull2d_point *pts, int *P, int n)
{
    const int u = hull2d_make_chain(pts, P, n, false);
    if (!n)
        return 0;
    P[n] = P[0];
    return u + hull2d_make_chain(pts, P + u, n - u + 1, true);
}

object_t *hull2d_make_object(const int *P, int m, listitem *vertices)
{
    std::vector<const vertex_t *> at;
    for (listitem *p = vertices; p; p = p->next)
        at.push_back(as_vertex(p));
    object_t *obj = new_object(0);
    surface_t *s = nullptr;
    try {
        // The one surface is the object's at once, and goes with it.
        s = new_surface();
        object_add_surface(obj, s);
        vertex_map map;
        for (int i = 0; i < m; i++) {
            const vertex_t *v = at[(size_t)P[i]];
            const point3_t pos{v->x, v->y, v->z};
            surface_add_vertex(s, object_add_new_vertex_reuse_map(obj, &pos, &map), 0, 0);
        }
    } catch (...) {
        object_free(obj);
        throw;
    }
    surface_calc_normal(s);
    return obj;
}

void hull2d_print_points(const hull2d_point *pts, int n)
{
    for (int i = 0; i < n; i++)
        printf("%f, %f\n", pts[i].a, pts[i].b);
}

void hull2d_print_hull(const int *P, int m)
{
    for (int i = 0; i < m; i++)
        printf("%d ", P[i]);
    printf("\n");
}

int convex_hull_2d(listitem *vertices)
{
    const int n = list_count(vertices);
    if (n <= 2) {
        printf("need at least 3 points\n");
        return 0;
    }
    display_message("2D Create surface...");
    set_progress_bar(20);
    point3_t normal = cross_at(static_cast<const point3_t *>(vertices->data),
                               static_cast<const point3_t *>(vertices->next->data),
                               static_cast<const point3_t *>(vertices->next->next->data));
    const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (length == 0) {
        printf("zero plane normal\n");
        set_progress_bar(0);
        return 0;
    }
    normal = point3_t{normal.x / length, normal.y / length, normal.z / length};
    const int plane = normal_find_plane(&normal);
    if (plane < 0) {
        printf("unable to get plane from normal\n");
        set_progress_bar(0);
        return 0;
    }

    std::vector<hull2d_point> points((size_t)n);
    std::vector<int> P((size_t)n + 1);
    int i = 0;
    for (listitem *p = vertices; p; p = p->next, i++) {
        const vertex_t *v = as_vertex(p);
        points[(size_t)i] = plane == 0 ? hull2d_point{v->x, v->y}
                            : plane == 1 ? hull2d_point{v->z, v->y}
                                         : hull2d_point{v->x, v->z};
        P[(size_t)i] = i;
    }
    set_progress_bar(40);
    const int m = hull2d_build(points.data(), P.data(), n);
    if (m < 3) {
        printf("need at least 3 points\n");
        set_progress_bar(0);
        return 0;
    }
    set_progress_bar(70);
    object_t *hull = hull2d_make_object(P.data(), m, vertices);
    // As for the 3D hull: no idle tasks once the frames are asked for.
    set_progress_bar(0);
    add_undoable_world_add_object("convex hull 2D", hull);
    redraw_all();
    display_status();
    display_message("new object made OK.");
    return 1;
}
