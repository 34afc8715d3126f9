// The round primitives: arc, ellipse, disk, sphere, cylinder and cone.
#include <cmath>
#include <vector>

#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "ops/primitives.h"
#include "ops/primitives_internal.h"
#include "ops/transform.h"
#include "ops/uvmap.h"

using namespace primitives;

namespace {

// (rx cos, ry sin) of an angle given in degrees, in the view's plane.
point3_t ellipse_point(int view, float rx, float ry, float degrees)
{
    // Degrees become radians first: 90 degrees gives a = pi/2 and the point (0, ry) in the view's
    // plane.
    double a = degrees * M_PI / 180.0;
    return plane_point(view, (float)(rx * cos(a)), (float)(ry * sin(a)));
}

// An angle in [0, 360); anything not finite counts as 0.
float normalise_degrees(float a)
{
    // fmod of an infinity or NaN would give NaN, which no later step could turn into an angle.
    if (!std::isfinite(a))
        return 0.0f;
    // fmod keeps the sign of a, so -90 stays -90 here and becomes 270 below.
    a = std::fmod(a, 360.0f);
    if (a < 0.0f)
        a += 360.0f;
    // In float arithmetic a tiny negative angle such as -1e-6 plus 360 rounds to 360 exactly, so
    // that case is folded back to 0 to keep the result below 360.
    return a >= 360.0f ? 0.0f : a;
}

// The ellipse and disk of a drag: radii half its extents, at least three
// segments (saying so with `line`), planar texture coordinates and normals.
object_t *drag_sized(int view, const point3_t *p1, const point3_t *p2, int n, const char *line,
                     object_t *(*maker)(int view, float rx, float ry, int segments))
{
    // Counts of 1 and 2 are raised here as well as counts below 1, so every maker called from here
    // gets at least three segments.
    if (n <= 2) {
        fputs(line, stdout);
        n = 3;
    }
    float rx, ry;
    // Views other than 0, 1 and 2 give radii 0 and 0, so the shape collapses to a point.
    drag_radii(view, p1, p2, &rx, &ry);
    object_t *obj = maker(view, rx, ry, n);
    // The maker answers null when shape_fits refuses the count; the message has already been
    // given.
    if (!obj)
        return nullptr;
    calc_texture_coors(obj, view);
    object_calc_normals_force(obj);
    return obj;
}

}  // namespace

// ---- arc and ellipse ----

object_t *new_arc(int view, float radius, float start_degrees, float end_degrees, int segments)
{
    // Only counts below 1 become 3; a count of 1 or 2 passes through unchanged.
    segments = raise_count(segments, 3, "3 is the minimum segments\n");
    // A full circle repeats its first point at 360 degrees, so the loop can add segments + 1
    // points.
    const int64_t most_points = (int64_t)segments + 1;
    if (!shape_fits(setting_text("arc segments", segments), {most_points, 1, most_points}))
        return nullptr;
    // Equal angles after normalising mean a full circle: 0 and 360 both normalise to 0 and so draw
    // all the way round.
    float start = normalise_degrees(start_degrees);
    float end = normalise_degrees(end_degrees);
    if (start == end) {
        start = 0.0f;
        end = 360.0f;
    }
    // The step is one segment of a whole circle, so the arc gets only its share: 90 degrees with 8
    // segments gives points at 0, 45 and 90.
    float step = (float)(2.0 * M_PI / segments);
    float s = (float)(start * M_PI / 180.0);
    float e = (float)(end * M_PI / 180.0);
    // A range that crosses 0 is moved below zero: start 300 and end 60 become s = -60 and e = 60
    // degrees, in radians.
    if (e < s)
        s -= (float)(2.0 * M_PI);
    // An arc shorter than one step takes its own length as the step, so it still gets both end
    // points: 0 to 10 degrees with 8 segments steps by 10.
    if (std::fabs(e - s) < step)
        step = std::fabs(e - s);

    // Anything thrown while building frees the half-made object before passing the exception on.
    object_t *obj = new_object(OBJECT_POLY);
    try {
        std::vector<vertex_t *> points;
        listitem *tail = nullptr;
        // s only grows, so the arc ends whatever the step; a step too small to
        // move s any further ends it too.
        while (s <= e) {
            point3_t p = plane_point(view, radius * cosf(s), radius * sinf(s));
            points.push_back(object_add_new_vertex_tail(obj, &p, &tail));
            float next = s + step;
            if (!(next > s))
                break;
            s = next;
        }
        surface_t *surf = new_surface();
        // Head insertion reverses order, so walking points from last to first leaves the corners
        // in the order they were made.
        for (size_t i = points.size(); i-- > 0;)
            surface_add_vertex_head(surf, points[i], 0.0f, 0.0f);
        // A line type keeps the ends unjoined; new_circle uses the closed type instead.
        surface_set_type(surf, SURFACE_LINE);
        object_add_surface(obj, surf);
        object_set_name(obj, "arc");
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

object_t *new_circle(int view, float rx, float ry, int segments)
{
    segments = raise_count(segments, 3, "3 is the minimum. Making a 3 sided shape\n");
    // An ellipse has one vertex per segment and a single surface with one corner per vertex.
    if (!shape_fits(setting_text("ellipse_segments", segments), {segments, 1, segments}))
        return nullptr;
    object_t *obj = new_object(OBJECT_POLY);
    try {
        object_set_name(obj, "ellipse");
        // Its one surface is the object's at once, and goes with it.
        surface_t *s = new_surface();
        object_add_surface(obj, s);
        // With 4 segments the angles are 0, 90, 180 and 270 degrees.
        float step = 360.0f / (float)segments;
        // Walking backwards while adding at the head leaves both the vertex list and the corners
        // in rising angle order, starting at 0.
        for (int i = segments - 1; i >= 0; i--) {
            point3_t p = ellipse_point(view, rx, ry, i * step);
            vertex_t *v = object_add_new_vertex_head(obj, &p);
            surface_add_vertex_head(s, v, 0.0f, 0.0f);
        }
        surface_set_type(s, SURFACE_CLOSED_LINE);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

object_t *add_circle(int view, const point3_t *p1, const point3_t *p2)
{
    return drag_sized(view, p1, p2, prefs.ellipse_segments, "3 is the minimum. Making a 3 sided shape\n",
                      new_circle);
}

// Radii of 0.5 give the unit extent the drag makers give a click.
object_t *create_regular_elipse(int view) { return new_circle(view, 0.5f, 0.5f, prefs.ellipse_segments); }

// ---- disk ----

object_t *object_add_disk_view(object_t *obj, int view, float rx, float ry, int segments)
{
    if (!obj)
        return nullptr;
    // The shape_fits message below names the count as it was given, not the raised n.
    int n = raise_count(segments, 3, "3 is the minimum segments\n");
    // n rim vertices plus the centre, and n triangles of three corners each.
    if (!shape_fits(setting_text("disk_segments", segments), {(int64_t)n + 1, n, 3}))
        return nullptr;
    float step = 360.0f / (float)n;
    std::vector<vertex_t *> rim;
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int i = 0; i < n; i++) {
        point3_t p = ellipse_point(view, rx, ry, i * step);
        rim.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
    }
    const point3_t origin = {0.0f, 0.0f, 0.0f};
    vertex_t *centre = object_add_new_vertex_tail(obj, &origin, &vertex_tail);
    for (int i = 0; i < n; i++) {
        surface_t *s = new_surface();
        // A triangle fan with (i + 1) % n closing the last triangle: with n = 3 the triangles are
        // (0, 1, centre), (1, 2, centre) and (2, 0, centre).
        surface_add_tri_refs(s, rim[i], rim[(i + 1) % n], centre);
        object_add_surface_tail(obj, s, &surface_tail);
    }
    // When shape_fits refuses, obj is answered as null before anything has been added to it.
    return obj;
}

object_t *new_disk(int view, float rx, float ry, int segments)
{
    object_t *obj = new_object(OBJECT_POLY);
    object_set_name(obj, "disk");
    // The disk adder answers null only when it refuses, and the new object is then freed here.
    if (!object_add_disk_view(obj, view, rx, ry, segments)) {
        object_free(obj);
        return nullptr;
    }
    return obj;
}

object_t *add_disk(int view, const point3_t *p1, const point3_t *p2)
{
    return drag_sized(view, p1, p2, prefs.disk_segments, "3 is the minimum segments", new_disk);
}

object_t *create_regular_disk(int view)
{
    object_t *obj = new_disk(view, 0.5f, 0.5f, prefs.disk_segments);
    object_calc_normals_force(obj);  // accepts null
    return obj;
}

// ---- sphere ----

namespace {

// The sphere of the current divisions is within the shape limits.
bool sphere_fits()
{
    // The count is 64 bit, so the products below cannot overflow an int even for huge preference
    // values.
    const int64_t n = raised_count(prefs.num_surface_div, 3);
    // Rings 1 to n-1 bound n-2 bands of n quads each; triangulation doubles that count.
    const int64_t bands = n * (n - 2) * (prefs.sphere_triangles ? 2 : 1);
    // The n-1 inner rings of n vertices plus the two poles; the surfaces are the bands plus two
    // fans of n triangles. With n = 8 that is 58 vertices and 64 surfaces, or 112 with triangles.
    return shape_fits(setting_text("num_surface_div", prefs.num_surface_div), {(n - 1) * n + 2, bands + 2 * n, 4});
}

// Rings from the pole at ring 0 (latitude -90) to the pole at ring n; the
// poles have one vertex, the other rings n. Vertices go to the head of the
// list (in generation order, so the list ends up reversed) or to its tail.
void add_sphere_geometry(object_t *obj, const point3_t &radii, const point3_t &centre, bool prepend)
{
    const int n = sphere_divisions();
    const int tri = prefs.sphere_triangles;
    std::vector<std::vector<vertex_t *>> ring(n + 1);
    listitem *tail = nullptr;
    for (int i = 0; i <= n; i++) {
        // This reduces to (i - n/2) * pi / n: -pi/2 at ring 0, pi/2 at ring n, and 0 at ring 2
        // when n = 4.
        double phi = ((i - n * 0.5) * M_PI / (n * 0.5)) * 0.5;
        int columns = (i == 0 || i == n) ? 1 : n;
        for (int j = 0; j < columns; j++) {
            float lambda = (float)(j * 2.0 * M_PI / n);
            // y is the polar axis, and separate radii per axis give an ellipsoid centred on
            // centre.
            point3_t p = {(float)(radii.x * cos(phi) * cos(lambda) + centre.x),
                          (float)(radii.y * sin(phi) + centre.y),
                          (float)(radii.z * cos(phi) * sin(lambda) + centre.z)};
            ring[i].push_back(prepend ? object_add_new_vertex_head(obj, &p)
                                      : object_add_new_vertex_tail(obj, &p, &tail));
        }
    }
    // A corner taken from column j + 1 keeps j + 1 in its u, so the seam's
    // corners get u = 0 instead of wrapping to 1.
    auto U = [n](int j) { return 1.0f - (float)j / (float)n; };
    // v runs from 0 at the bottom pole to 1 at the top pole.
    auto Vt = [n](int i) { return (float)i / (float)n; };
    struct corner {
        vertex_t *vertex;
        float u, v;
    };
    auto at = [&](int i, int j) { return corner{ring[i][j % n], U(j), Vt(i)}; };
    auto add = [&](std::initializer_list<corner> corners) {
        surface_t *s = new_surface();
        for (const corner &c : corners)
            surface_add_vertex(s, c.vertex, c.u, c.v);
        // Each surface is smooth-shaded and one-sided, facing out of the closed shape.
        surface_set_shading(s, 1);
        surface_set_twosided(s, 0);
        object_add_surface_head(obj, s);
    };
    // i stops at n-2 so that i + 1 is at most n-1; the rings next to the poles are handled by the
    // fans below.
    for (int i = 1; i <= n - 2; i++) {
        for (int j = 0; j < n; j++) {
            corner a = at(i, j), b = at(i + 1, j), e = at(i + 1, j + 1), f = at(i, j + 1);
            if (!tri) {
                add({a, b, e, f});
            } else if ((i + j) % 2 == 0) {
                add({f, a, b});
                add({b, e, f});
            } else {
                add({a, b, e});
                add({e, f, a});
            }
        }
    }
    vertex_t *bottom = ring[0][0], *top = ring[n][0];
    // ring[1] holds n vertices, so these modulos wrap exactly as j % n does.
    for (int j = 0; j < n; j++)
        add({{bottom, U(j), 0.0f}, {ring[1][j % ring[1].size()], U(j), Vt(1)},
             {ring[1][(j + 1) % ring[1].size()], U(j + 1), Vt(1)}});
    // The corner order runs the other way round from the bottom fan, because the top pole is
    // approached from the opposite side.
    for (int j = 0; j < n; j++)
        add({{top, U(j + 1), 1.0f}, {ring[n - 1][(j + 1) % ring[n - 1].size()], U(j + 1), Vt(n - 1)},
             {ring[n - 1][j % ring[n - 1].size()], U(j), Vt(n - 1)}});
    // Normals are worked out only once every surface is in place.
    object_calc_normals_force(obj);
}

}  // namespace

object_t *add_sphere_size_centre(const point3_t *radii, const point3_t *centre)
{
    // The limits are checked before any object is allocated, so a refusal leaves nothing to free.
    if (!sphere_fits())
        return nullptr;
    object_t *obj = new_object(OBJECT_POLY);
    try {
        add_sphere_geometry(obj, *radii, *centre, true);
        object_set_name(obj, "sphere");
        // The vertices already sit around centre, and loc records the same centre as well.
        obj->loc = *centre;
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

object_t *object_add_sphere_view(object_t *obj, float r)
{
    if (!obj || !sphere_fits())
        return nullptr;
    // On an existing object the vertices go to the tail, and the sphere sits at the origin.
    add_sphere_geometry(obj, {r, r, r}, {0.0f, 0.0f, 0.0f}, false);
    return obj;
}

object_t *add_sphere(int view, const point3_t *p1, const point3_t *p2)
{
    (void)view;
    // Any setting below 3 is refused here, while sphere_divisions would raise only counts below 1.
    if (prefs.num_surface_div < 3) {
        message_dialog("Please set sphere segments to 3 or above");
        return nullptr;
    }
    point3_t lo, hi;
    calc_min_point(p1, p2, &lo);
    calc_max_point(p1, p2, &hi);
    // Radii are half the extents on all three axes: corners (0, 0, 0) and (2, 4, 0) give radii (1,
    // 2, 0) and centre (1, 2, 0), a sphere flattened in z.
    point3_t radii = {(hi.x - lo.x) / 2.0f, (hi.y - lo.y) / 2.0f, (hi.z - lo.z) / 2.0f};
    point3_t centre = {lo.x + radii.x, lo.y + radii.y, lo.z + radii.z};
    return add_sphere_size_centre(&radii, &centre);
}

object_t *create_regular_sphere(const point3_t *centre)
{
    const point3_t radii = {0.5f, 0.5f, 0.5f};
    return add_sphere_size_centre(&radii, centre);
}

// ---- cylinder ----

namespace {

// The cylinder of the current segments, with both caps, is within the shape
// limits.
bool cylinder_fits()
{
    const int64_t n = raised_count(prefs.cylinder_segments, 3);
    // 2n rim vertices and two cap centres; n side quads plus n triangles per cap.
    return shape_fits(setting_text("cylinder_segments", prefs.cylinder_segments), {2 * n + 2, 3 * n, 4});
}

// The rims, sides and caps of a cylinder of n segments, in obj; the rim
// vertices are made into A and B before they join it.
void add_cylinder_geometry(object_t *obj, int view, float r, float height, int cap_a, int cap_b, int n,
                           std::vector<vertex_t *> &A, std::vector<vertex_t *> &B)
{
    // The rims sit at minus and plus half the height along the view's depth axis, which centres
    // the cylinder on the origin.
    const float h = height / 2.0f;
    point3_t sum_a = {0, 0, 0}, sum_b = {0, 0, 0};
    // The angle grows before its first use, so the rim starts one step past 0: with n = 4 the
    // angles are 90, 180, 270 and 360 degrees.
    float angle = 0.0f, step = (float)(2.0 * M_PI / n);
    for (int i = 0; i < n; i++) {
        angle += step;
        float c = r * cosf(angle), s = r * sinf(angle);
        point3_t pa, pb;
        switch (view) {
        case 1:
            pa = {h, s, c};
            pb = {-h, s, c};
            break;
        case 2:
            pa = {c, h, s};
            pb = {c, -h, s};
            break;
        default:
            pa = {c, s, -h};
            pb = {c, s, h};
            break;
        }
        // These vertices belong to no object yet; keeping them in A and B lets the caller free
        // them if anything throws.
        A[i] = new_vertex_set(pa.x, pa.y, pa.z);
        B[i] = new_vertex_set(pb.x, pb.y, pb.z);
        // The rim sums give each cap's centre as their mean.
        sum_a = {sum_a.x + pa.x, sum_a.y + pa.y, sum_a.z + pa.z};
        sum_b = {sum_b.x + pb.x, sum_b.y + pb.y, sum_b.z + pb.z};
    }
    const bool closed = cap_a && cap_b;
    for (int i = 0; i < n; i++) {
        int next = (i + 1) % n;
        // u falls from 1 at i = 0 to 0 for the last segment, so the seam keeps its own u, as on
        // the sphere.
        float u0 = 1.0f - (float)i / n, u1 = 1.0f - (float)(i + 1) / n;
        surface_t *s = new_surface();
        surface_add_vertex(s, A[next], u1, 1.0f);
        surface_add_vertex(s, B[next], u1, 0.0f);
        surface_add_vertex(s, B[i], u0, 0.0f);
        surface_add_vertex(s, A[i], u0, 1.0f);
        surface_set_shading(s, 1);
        // A cylinder missing either cap has two-sided sides.
        surface_set_twosided(s, closed ? 0 : 1);
        object_add_surface_head(obj, s);
    }
    // The rim vertices join the object only after every side surface has been built.
    for (vertex_t *v : A)
        object_add_vertex_head(obj, v);
    for (vertex_t *v : B)
        object_add_vertex_head(obj, v);

    auto add_cap = [&](const point3_t &sum, const std::vector<vertex_t *> &rim, bool forward) {
        point3_t c = {sum.x / n, sum.y / n, sum.z / n};
        vertex_t *centre = object_add_new_vertex_head(obj, &c);
        for (int i = 0; i < n; i++) {
            int next = (i + 1) % n;
            surface_t *s = new_surface();
            surface_set_twosided(s, 0);
            // The two caps face opposite ways, so their corner order is reversed.
            if (forward)
                surface_add_tri_refs(s, centre, rim[next], rim[i]);
            else
                surface_add_tri_refs(s, centre, rim[i], rim[next]);
            object_add_surface_head(obj, s);
        }
    };
    if (cap_a)
        add_cap(sum_a, A, true);
    if (cap_b)
        add_cap(sum_b, B, false);
    object_calc_normals_force(obj);
}

}  // namespace

object_t *object_add_cylinder_view(object_t *obj, int view, float r, float height, int cap_a, int cap_b)
{
    if (!obj || !cylinder_fits())
        return nullptr;
    const int n = raise_count(prefs.cylinder_segments, 3, "3 is the minimum segments\n");
    // The null filling lets the clean-up tell vertices already made from slots not yet reached.
    std::vector<vertex_t *> A(n, nullptr), B(n, nullptr);
    try {
        add_cylinder_geometry(obj, view, r, height, cap_a, cap_b, n, A, B);
    } catch (...) {
        // Rim vertices not yet in the object are the maker's alone.
        for (const std::vector<vertex_t *> *rim : {&A, &B})
            for (vertex_t *v : *rim)
                if (v && !v->owner)
                    vertex_free(v);
        throw;
    }
    return obj;
}

object_t *new_cylinder(int view)
{
    if (!cylinder_fits())
        return nullptr;
    object_t *obj = new_object(OBJECT_POLY);
    try {
        object_set_name(obj, "cylinder");
        int caps = prefs.cylinder_has_ends;
        // Radius 0.5 and height 1 give the unit size, and a single preference sets both caps.
        return object_add_cylinder_view(obj, view, 0.5f, 1.0f, caps, caps);
    } catch (...) {
        object_free(obj);
        throw;
    }
}

// ---- cone ----

object_t *new_cone(int view, float rx, float ry, float height, int segments)
{
    // The apex sits at height along the depth axis, before the whole cone is shifted down.
    point3_t apex_at = depth_point(view, height);
    const int64_t n = raised_count(segments, 3);
    // n base vertices plus the apex, and n side triangles plus the base surface, which is the
    // largest with n corners.
    if (!shape_fits(setting_text("num_surface_div", segments), {n + 1, n + 1, n}))
        return nullptr;
    object_t *obj = new_circle(view, rx, ry, segments);
    if (!obj)
        return nullptr;
    try {
        // new_circle adds exactly one surface, so the first surface in the list is the base.
        surface_t *base = static_cast<surface_t *>(obj->surfaces->data);
        // The closed outline becomes a filled polygon so that the base shows as a face.
        surface_set_type(base, SURFACE_POLYGON);
        vertex_t *apex = object_add_new_vertex(obj, &apex_at);
        object_set_name(obj, "cone");

        // The texture step follows the sphere divisions; create_cone has already
        // said so when it had to raise them.
        const float q = (float)(prefs.num_surface_div < 1 ? 3 : prefs.num_surface_div);
        listitem *tail = nullptr;
        int k = 0;
        for (listitem *c = base->corners; c; c = c->next, k++) {
            // The last corner pairs with the first, closing the ring of sides.
            listitem *next = c->next ? c->next : base->corners;
            surface_t *s = new_surface();
            surface_add_vertex(s, static_cast<svertex_t *>(c->data)->vertex, k / q, 0.0f);
            surface_add_vertex(s, apex, 0.0f, 1.0f);
            surface_add_vertex(s, static_cast<svertex_t *>(next->data)->vertex, (k + 1) / q, 0.0f);
            surface_set_shading(s, 1);
            object_add_surface_tail(obj, s, &tail);
        }
        // Moving everything down by half the height centres the cone: with height 2 the base lies
        // at depth -1 and the apex at 1.
        point3_t down = depth_point(view, -height / 2.0f);
        translate_object(obj, &down);
    } catch (...) {
        object_free(obj);
        throw;
    }
    return obj;
}

object_t *create_cone(int view, const point3_t *p1, const point3_t *p2)
{
    float rx, ry;
    drag_radii(view, p1, p2, &rx, &ry);
    // The height is signed: a drag toward lower depth gives a negative height, and the apex then
    // points the other way.
    float height = depth_of(view, *p2) - depth_of(view, *p1);
    object_t *obj = new_cone(view, rx, ry, height, sphere_divisions());
    // A null answer from new_cone passes through here, as it does in create_regular_disk.
    object_calc_normals_force(obj);
    return obj;
}
