// The flat and boxy primitives: rectangle, grid of lines, mesh, the two boxes
// and the icosahedron, with the drag helpers the mouse tools share.
#include "ops/primitives.h"

#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "ops/primitives_internal.h"
#include "ops/transform.h"
#include "ops/uvmap.h"

using namespace primitives;

namespace {

point3_t midpoint(const point3_t *a, const point3_t *b)
{
    return {(a->x + b->x) / 2.0f, (a->y + b->y) / 2.0f, (a->z + b->z) / 2.0f};
}

// The coordinates along the view's first (right) and second (up) axes.
float first_axis(int view, const point3_t &p) { return view == 1 ? p.z : p.x; }
// View 0 maps right/up to x/y, view 1 to z/y, and view 2 to x/z.
float second_axis(int view, const point3_t &p) { return view == 2 ? p.z : p.y; }

// base with its first and second view axes set to a and b; the depth stays.
point3_t with_axes(int view, point3_t base, float a, float b)
{
    // The depth axis keeps base's value. For example, view 2 with base (1, 2, 3), a = 7 and b = 9
    // gives (7, 2, 9).
    switch (view) {
    case 1:
        base.z = a;
        base.y = b;
        break;
    case 2:
        base.x = a;
        base.z = b;
        break;
    default:
        base.x = a;
        base.y = b;
        break;
    }
    return base;
}

object_t *new_named_object(const char *name)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, name);
    return obj;
}

surface_t *new_one_sided_surface()
{
    surface_t *s = new_surface();
    surface_set_twosided(s, 0);
    return s;
}

}  // namespace

// ---- drag helpers ----

void primitives::drag_radii(int view, const point3_t *p1, const point3_t *p2, float *rx, float *ry)
{
    // half is half the absolute difference, so 1 and 5 give 2. For a view other than 0, 1 or 2
    // both radii stay 0.
    auto half = [](float a, float b) { return (a > b ? a - b : b - a) / 2.0f; };
    *rx = *ry = 0.0f;
    switch (view) {
    case 0:
        *rx = half(p1->x, p2->x);
        *ry = half(p1->y, p2->y);
        break;
    case 1:
        *rx = half(p1->z, p2->z);
        *ry = half(p1->y, p2->y);
        break;
    case 2:
        *rx = half(p1->x, p2->x);
        *ry = half(p1->z, p2->z);
        break;
    }
}

int primitives::sphere_divisions()
{
    // Sphere divisions come from the preferences, with 3 as the floor passed to raise_count.
    return raise_count(prefs.num_surface_div, 3, "3 is the minimum segments\n");
}

// The corner limit is checked first, then the vertex and surface limits. The sizes are 64-bit so
// that products of large preference values do not overflow before they are compared.
bool primitives::shape_fits(const std::string &settings, const shape_size &size)
{
    if (size.corners > SURFACE_MAX_CORNERS) {
        message_dialog("%s would make a surface of %lld corners; a surface holds at most %lld", settings.c_str(),
                       (long long)size.corners, (long long)SURFACE_MAX_CORNERS);
        return false;
    }
    if (size.vertices > MAX_SHAPE_ITEMS || size.surfaces > MAX_SHAPE_ITEMS) {
        message_dialog("%s would make %lld vertices and %lld surfaces; a shape may have at most %lld of each",
                       settings.c_str(), (long long)size.vertices, (long long)size.surfaces,
                       (long long)MAX_SHAPE_ITEMS);
        return false;
    }
    return true;
}

// For example, "meshx" and 10 give "meshx 10".
std::string primitives::setting_text(const char *name, int64_t value)
{
    return std::string(name) + " " + std::to_string(value);
}

void make_regular_shape(int view, point3_t *lo, point3_t *hi, const point3_t *centre, int full)
{
    // centre is copied first because a caller may pass the same point as lo and centre, as
    // add_rect does with p1. Writing *lo must not change the centre. Without full, the extent
    // along the view's depth axis is 0, which gives a flat unit square.
    point3_t c = *centre;
    point3_t half = {0.5f, 0.5f, 0.5f};
    if (!full) {
        if (view == 0)
            half.z = 0.0f;
        else if (view == 1)
            half.x = 0.0f;
        else if (view == 2)
            half.y = 0.0f;
    }
    *lo = {c.x - half.x, c.y - half.y, c.z - half.z};
    *hi = {c.x + half.x, c.y + half.y, c.z + half.z};
}

// Each component is taken separately, so the result need not be one of the two points.
void calc_min_point(const point3_t *a, const point3_t *b, point3_t *out)
{
    *out = {a->x < b->x ? a->x : b->x, a->y < b->y ? a->y : b->y, a->z < b->z ? a->z : b->z};
}

void calc_max_point(const point3_t *a, const point3_t *b, point3_t *out)
{
    *out = {a->x > b->x ? a->x : b->x, a->y > b->y ? a->y : b->y, a->z > b->z ? a->z : b->z};
}

// ---- rectangle, grid and mesh ----

object_t *add_rect(int view, point3_t *p1, point3_t *p2)
{
    // A click without a drag is turned into a unit square around the clicked point in the view
    // plane. Otherwise p1 and p2 are opposite corners.
    if (same_point(*p1, *p2))
        make_regular_shape(view, p1, p2, p1, 0);
    object_t *obj = new_named_object("rect");
    try {
        obj->loc = midpoint(p1, p2);

        debugf("creating 4 vertices\n");
        // The corners run (a1, b1), (a2, b1), (a2, b2), (a1, b2), all at p1's depth.
        float a1 = first_axis(view, *p1), a2 = first_axis(view, *p2);
        float b1 = second_axis(view, *p1), b2 = second_axis(view, *p2);
        const point3_t corners[4] = {with_axes(view, *p1, a1, b1), with_axes(view, *p1, a2, b1),
                                     with_axes(view, *p1, a2, b2), with_axes(view, *p1, a1, b2)};
        debugf("adding 4 vertices to object\n");
        vertex_t *r[4];
        listitem *tail = nullptr;
        for (int i = 0; i < 4; i++)
            r[i] = object_add_new_vertex_tail(obj, &corners[i], &tail);

        debugf("adding 4 vertices to surface\n");
        surface_t *s = new_surface();
        surface_add_vertex(s, r[3], 0.0f, 0.0f);
        surface_add_vertex(s, r[2], 1.0f, 0.0f);
        surface_add_vertex(s, r[1], 1.0f, 1.0f);
        surface_add_vertex(s, r[0], 0.0f, 1.0f);
        debugf("adding surface\n");
        object_add_surface(obj, s);

        debugf("calcing normals\n");
        object_calc_normals_force(obj);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

object_t *add_grid(int view, point3_t *p1, point3_t *p2)
{
    // A count below 1 is taken as 1, which keeps da / nx and db / ny from dividing by 0.
    int nx = prefs.grid_object_x < 1 ? 1 : prefs.grid_object_x;
    int ny = prefs.grid_object_y < 1 ? 1 : prefs.grid_object_y;
    // The grid has nx + 1 lines across and ny + 1 lines up. Each line is a separate two-corner
    // surface with its own two vertices, so nx = ny = 4 gives 10 lines, 20 vertices and 10
    // surfaces. Crossing lines do not share vertices.
    const int64_t lines = (int64_t)nx + 1 + ny + 1;
    if (!shape_fits(setting_text("grid_object_x", prefs.grid_object_x) + " and " +
                        setting_text("grid_object_y", prefs.grid_object_y),
                    {2 * lines, lines, 2}))
        return nullptr;
    if (same_point(*p1, *p2))
        make_regular_shape(view, p1, p2, p1, 0);
    object_t *obj = new_named_object("grid");
    try {
        obj->loc = midpoint(p1, p2);

        float a1 = first_axis(view, *p1), a2 = first_axis(view, *p2);
        float b1 = second_axis(view, *p1), b2 = second_axis(view, *p2);
        float da = a2 - a1, db = b2 - b1;
        listitem *tail = nullptr;
        auto add_line = [&](point3_t from, point3_t to) {
            vertex_t *v1 = object_add_new_vertex_tail(obj, &from, &tail);
            vertex_t *v2 = object_add_new_vertex_tail(obj, &to, &tail);
            surface_t *s = new_surface();
            surface_set_type(s, SURFACE_LINE);
            surface_add_vertex(s, v1, 0.0f, 0.0f);
            surface_add_vertex(s, v2, 0.0f, 0.0f);
            object_add_surface_head(obj, s);
        };
        for (int i = 0; i <= nx; i++) {
            // The lines are evenly spaced. With a1 = 0, da = 4 and nx = 4 they fall at 0, 1, 2, 3
            // and 4.
            float a = a1 + (da / nx) * i;
            add_line(with_axes(view, *p1, a, b1), with_axes(view, *p1, a, b2));
        }
        for (int j = 0; j <= ny; j++) {
            float b = b1 + (db / ny) * j;
            add_line(with_axes(view, *p1, a1, b), with_axes(view, *p1, a2, b));
        }
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

object_t *add_mesh(int view, point3_t *p1, point3_t *p2)
{
    // When the preference is below 1, raise_count is given 1 as the floor.
    int nx = raise_count(prefs.meshx, 1, "1 is the minimum mesh size\n");
    int ny = raise_count(prefs.meshy, 1, "1 is the minimum mesh size\n");
    int tri = prefs.mesh_triangles;
    const int64_t cells = (int64_t)nx * ny;
    // The corner limit passed is 4 even when the mesh is made of triangles, since 4 is the most
    // any cell surface has.
    if (!shape_fits(setting_text("meshx", prefs.meshx) + " and " + setting_text("meshy", prefs.meshy),
                    {((int64_t)nx + 1) * ((int64_t)ny + 1), tri ? 2 * cells : cells, 4}))
        return nullptr;
    object_t *obj = new_named_object("mesh");
    try {
        if (same_point(*p1, *p2))
            make_regular_shape(view, p1, p2, p1, 0);
        obj->loc = midpoint(p1, p2);

        float a1 = first_axis(view, *p1), b1 = second_axis(view, *p1);
        float da = first_axis(view, *p2) - a1, db = second_axis(view, *p2) - b1;
        size_t cols = (size_t)nx + 1, count = cols * ((size_t)ny + 1);
        // Prepending reverses the vertex list, so list position i holds the
        // vertex generated last but i.
        std::vector<vertex_t *> at(count);
        for (size_t k = 0; k < count; k++) {
            size_t r = k / cols, q = k % cols;
            point3_t p = with_axes(view, *p1, a1 + da / nx * q, b1 + db / ny * r);
            at[count - 1 - k] = object_add_new_vertex_head(obj, &p);
        }
        // Because of the reversal, V(r, q) is list position r·cols + q. That is the vertex
        // generated at row ny − r and column nx − q, so the grid is seen turned half a turn. With
        // nx = ny = 1, V(0, 0) lies at (a1 + da, b1 + db).
        auto V = [&](int r, int q) { return at[r * cols + q]; };
        auto add_cell_surface = [&](int material, vertex_t *x, vertex_t *y, vertex_t *z, vertex_t *w) {
            surface_t *s = new_surface();
            surface_add_vertex(s, x, 0.0f, 0.0f);
            surface_add_vertex(s, y, 0.0f, 0.0f);
            surface_add_vertex(s, z, 0.0f, 0.0f);
            if (w)
                surface_add_vertex(s, w, 0.0f, 0.0f);
            surface_set_col(s, material);
            object_add_surface_head(obj, s);
        };
        for (int r = 0; r < ny; r++) {
            for (int q = 0; q < nx; q++) {
                vertex_t *a = V(r, q), *b = V(r + 1, q), *e = V(r + 1, q + 1), *f = V(r, q + 1);
                // The cells form a checkerboard of materials 0 and 1; for example r = 1, q = 0
                // gives 1. In triangle mode the parity also picks the diagonal: parity 0 cuts a to
                // e, parity 1 cuts b to f.
                int parity = ((r % 2) + q) % 2;
                if (!tri) {
                    add_cell_surface(parity, a, b, e, f);
                } else if (parity == 0) {
                    add_cell_surface(parity, a, b, e, nullptr);
                    add_cell_surface(parity, a, e, f, nullptr);
                } else {
                    add_cell_surface(parity, a, b, f, nullptr);
                    add_cell_surface(parity, f, b, e, nullptr);
                }
            }
        }
        calc_texture_coors(obj, view);
        object_calc_normals_force(obj);
        object_set_surface_shading(obj, 1);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

// ---- boxes ----

object_t *add_cube(int view, const point3_t *p1, const point3_t *p2)
{
    (void)view;
    // Taking the min and max makes the box independent of the drag direction. view is not used.
    point3_t lo, hi;
    calc_min_point(p1, p2, &lo);
    calc_max_point(p1, p2, &hi);
    float w = hi.x - lo.x, h = hi.y - lo.y, t = hi.z - lo.z;

    object_t *obj = new_named_object("box");
    try {
        // Offsets 0 to 3 lie on the lo.z face and 4 to 7 on the hi.z face. Each set runs (0, 0),
        // (0, h), (w, h), (w, 0) in x and y.
        const float offset[8][3] = {{0, 0, 0}, {0, h, 0}, {w, h, 0}, {w, 0, 0},
                                    {0, 0, t}, {0, h, t}, {w, h, t}, {w, 0, t}};
        vertex_t *P[8];
        listitem *tail = nullptr;
        for (int i = 0; i < 8; i++) {
            point3_t p = {lo.x + offset[i][0], lo.y + offset[i][1], lo.z + offset[i][2]};
            P[i] = object_add_new_vertex_tail(obj, &p, &tail);
        }
        // Counter-clockwise seen from outside: lo.z, hi.x, hi.z, lo.x, hi.y, lo.y.
        struct corner {
            int vertex;
            float u, v;
        };
        static const corner faces[6][4] = {
            {{0, 1, 0}, {1, 1, 1}, {2, 0, 1}, {3, 0, 0}},
            {{6, 0, 1}, {7, 0, 0}, {3, 1, 0}, {2, 1, 1}},
            {{7, 1, 0}, {6, 1, 1}, {5, 0, 1}, {4, 0, 0}},
            {{4, 1, 0}, {5, 1, 1}, {1, 0, 1}, {0, 0, 0}},
            {{1, 0, 0}, {5, 1, 0}, {6, 1, 1}, {2, 0, 1}},
            {{4, 0, 0}, {0, 1, 0}, {3, 1, 1}, {7, 0, 1}},
        };
        for (const auto &face : faces) {
            // Each face is one-sided, and every face's corners carry their own texture coordinates
            // from the table.
            surface_t *s = new_one_sided_surface();
            for (const corner &c : face)
                surface_add_vertex(s, P[c.vertex], c.u, c.v);
            object_add_surface_head(obj, s);
        }
        object_calc_normals_force(obj);
        // The midpoint of p1 and p2 equals that of lo and hi, so the location is the box's centre.
        obj->loc = midpoint(p1, p2);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

// Adds to an existing object a box of size sx by sy by sz centred on the object's origin. A null
// object answers null and nothing is made.
object_t *object_add_cube_view(object_t *obj, float sx, float sy, float sz)
{
    if (!obj)
        return nullptr;
    float x = sx / 2.0f, y = sy / 2.0f, z = sz / 2.0f;
    const point3_t corners[8] = {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z},
                                 {-x, y, z},   {x, y, z},   {x, y, -z}, {-x, y, -z}};
    vertex_t *P[8];
    listitem *tail = nullptr;
    for (int i = 0; i < 8; i++)
        P[i] = object_add_new_vertex_tail(obj, &corners[i], &tail);

    // Bottom, top, +z, -z, -x, +x; all made first, so the list starts with +x.
    static const int faces[6][4] = {{0, 1, 2, 3}, {7, 4, 5, 6}, {4, 3, 2, 5},
                                    {6, 1, 0, 7}, {7, 0, 3, 4}, {5, 2, 1, 6}};
    surface_t *s[6];
    for (surface_t *&face : s) {
        face = new_surface();
        object_add_surface_head(obj, face);
    }
    for (int i = 0; i < 6; i++)
        surface_add_quad_refs(s[i], P[faces[i][0]], P[faces[i][1]], P[faces[i][2]], P[faces[i][3]]);
    object_calc_normals_force(obj);
    return obj;
}

object_t *create_regular_cube(const point3_t *centre)
{
    // A unit box is built around the origin, named, and then moved with translate_object by
    // centre.
    object_t *obj = new_object(OBJECT_POLY);
    try {
        object_add_cube_view(obj, 1.0f, 1.0f, 1.0f);
        object_set_name(obj, "box");
        translate_object(obj, centre);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

// ---- icosahedron ----

object_t *create_ico()
{
    const float X = 0.525731087f, Z = 0.850650787f;
    const point3_t table[12] = {{-X, 0, Z}, {X, 0, Z},  {-X, 0, -Z}, {X, 0, -Z},
                                {0, Z, X},  {0, Z, -X}, {0, -Z, X},  {0, -Z, -X},
                                {Z, X, 0},  {-Z, X, 0}, {Z, -X, 0},  {-Z, -X, 0}};
    static const int triangles[20][3] = {
        {0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
        {5, 3, 8},  {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
        {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};

    object_t *obj = new_object(OBJECT_POLY);
    try {
        vertex_t *v[12];
        listitem *vertex_tail = nullptr, *surface_tail = nullptr;
        // Tail appends keep the table order, so vertex list position i holds table[i] and the
        // surfaces follow the triangle table. Each triangle names three of the twelve table
        // entries.
        for (int i = 0; i < 12; i++)
            v[i] = object_add_new_vertex_tail(obj, &table[i], &vertex_tail);
        for (const auto &t : triangles) {
            surface_t *s = new_surface();
            surface_add_tri_refs(s, v[t[0]], v[t[1]], v[t[2]]);
            object_add_surface_tail(obj, s, &surface_tail);
        }
        // Texture coordinates are computed as for view 0.
        calc_texture_coors(obj, 0);
        object_calc_normals_force(obj);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

// Makes only an object of type OBJECT_SPHERE_OLD; no vertices or surfaces are added here.
object_t *new_sphere() { return new_object(OBJECT_SPHERE_OLD); }
