// The delaunay command and its undo record. Lifting is exact: the lifted
// coordinate is computed in 64-bit integers from the quantised projection, so
// the triangles are the exact Delaunay triangulation of the quantised points.
#include "ops/delaunay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/hooks.h"
#include "core/import_budget.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "ops/extrude.h"

// ---- the record ----

UndoableAddSurfaces::~UndoableAddSurfaces()
{
    if (removed)
        zv_surfacelist_free(&surfaces);
    else
        list_free(&surfaces);
}

void UndoableAddSurfaces::execute()
{
    UndoableSelection::execute();
    if (make) {
        make(&surfaces);
        make = nullptr;
    }
    clear_selection();
    zv_selection_select_by_surfaces(surfaces);
    find_bounding_box();
    selection_changed("create mesh");
    display_status();
}

void UndoableAddSurfaces::roll_back()
{
    // The object's surface list is back as it was: what was made is out.
    zv_surfacelist_free(&surfaces);
    if (selection_before)
        currentselection->restore_from_snapshot(selection_before);
    object_calc_normals_force(owner);
    find_bounding_box();
}

void UndoableAddSurfaces::undo()
{
    // The selection goes back first, so that the one redo puts back still
    // holds the new surfaces.
    UndoableSelection::undo();
    surfacelist_remove(surfaces);
    removed = 1;
    display_status();
}

void UndoableAddSurfaces::redo()
{
    surfacelist_put_back(surfaces);
    removed = 0;
    UndoableSelection::redo();
    display_status();
}

// ---- lifting ----

namespace {

const vertex_t *as_vertex(const listitem *p) { return static_cast<const vertex_t *>(p->data); }

bool quantise(float c, int64_t *out)
{
    const double q = std::trunc((double)c * 1000.0);
    if (!(q > -(double)DT_COORD_LIMIT && q < (double)DT_COORD_LIMIT))
        return false;
    *out = (int64_t)q;
    return true;
}

}  // namespace

int dt_lift_vertices(listitem *vertices, int view, std::vector<hull_point> *points)
{
    points->clear();
    points->reserve((size_t)list_count(vertices));
    for (listitem *p = vertices; p; p = p->next) {
        const vertex_t *v = as_vertex(p);
        const float a = view == 1 ? v->z : v->x;
        const float b = view == 2 ? v->z : v->y;
        hull_point h;
        if (!quantise(a, &h.x) || !quantise(b, &h.y)) {
            points->clear();
            return 0;
        }
        h.z = h.x * h.x + h.y * h.y;
        points->push_back(h);
    }
    return 1;
}

bool dt_face_is_lower(const std::vector<hull_point> &points, const hull_face &f)
{
    const hull_point &p0 = points[(size_t)f.v[0]], &p1 = points[(size_t)f.v[1]], &p2 = points[(size_t)f.v[2]];
    const __int128 nz = (__int128)(p1.x - p0.x) * (p2.y - p0.y) - (__int128)(p1.y - p0.y) * (p2.x - p0.x);
    return nz < 0;
}

void dt_keep_lower_faces(const std::vector<hull_point> &points, std::vector<hull_face> *faces)
{
    size_t kept = 0;
    for (const hull_face &f : *faces)
        if (dt_face_is_lower(points, f))
            (*faces)[kept++] = f;
    faces->resize(kept);
}

// ---- on its own: points from a text, the hull as a PostScript page ----

namespace {

// What a point read costs: the point itself and the hull's records for it
// (a vertex, three edges and two faces, with room to spare).
const long long DT_BYTES_PER_POINT = 256;
// Points taken from the budget at a time.
const size_t DT_POINTS_PER_TAKE = 4096;

enum class word_result { number, end, not_a_number };

// The next word of `in` as a whole number (an optional sign, then digits);
// its size is held at DT_COORD_LIMIT, past which nothing is exact anyway.
word_result read_whole_number(FILE *in, int64_t *out)
{
    int c;
    while ((c = getc(in)) != EOF && isspace(c))
        ;
    if (c == EOF)
        return word_result::end;
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = getc(in);
    if (c == EOF || !isdigit(c))
        return word_result::not_a_number;
    int64_t value = 0;
    for (; c != EOF && isdigit(c); c = getc(in))
        value = std::min<int64_t>(value * 10 + (c - '0'), DT_COORD_LIMIT);
    if (c != EOF && !isspace(c))
        return word_result::not_a_number;
    *out = negative ? -value : value;
    return word_result::number;
}

bool beyond_limit(int64_t c) { return c <= -DT_COORD_LIMIT || c >= DT_COORD_LIMIT; }

}  // namespace

int dt_read_vertices(std::vector<hull_point> *points, FILE *in)
{
    points->clear();
    import_budget_scope budget("the vertex input");
    long long words = 0;
    int64_t pair[2];
    for (;;) {
        const word_result got = read_whole_number(in, &pair[words % 2]);
        if (got == word_result::end)
            break;
        words++;
        if (got == word_result::not_a_number) {
            printf("dt_read_vertices: word %lld is not a whole number\n", words);
            points->clear();
            return -1;
        }
        if (words % 2)
            continue;
        if (beyond_limit(pair[0]) || beyond_limit(pair[1])) {
            printf("dt_read_vertices: vertex %zu has a coordinate of %lld or more in size\n", points->size(),
                   (long long)DT_COORD_LIMIT);
            points->clear();
            return -1;
        }
        if (points->size() % DT_POINTS_PER_TAKE == 0 &&
            !import_budget_take_bytes(DT_BYTES_PER_POINT * (long long)DT_POINTS_PER_TAKE)) {
            printf("dt_read_vertices: too many vertices for the memory there is\n");
            points->clear();
            return -1;
        }
        const hull_point h{pair[0], pair[1], pair[0] * pair[0] + pair[1] * pair[1]};
        points->push_back(h);
        if (h.z > 1000000) {
            printf("Coordinate of vertex below might be too large: run with -c flag\n");
            dt_print_point(h);
        }
    }
    if (words % 2) {
        printf("dt_read_vertices: %lld numbers do not make pairs\n", words);
        points->clear();
        return -1;
    }
    return (int)points->size();
}

void dt_print_postscript(const std::vector<hull_point> &points, const std::vector<hull_face> &faces)
{
    const int n = (int)points.size();
    std::vector<char> used(points.size(), 0);
    std::vector<const hull_face *> drawn;
    for (const hull_face &f : faces) {
        if (f.v[0] < 0 || f.v[0] >= n || f.v[1] < 0 || f.v[1] >= n || f.v[2] < 0 || f.v[2] >= n)
            continue;
        for (int i : f.v)
            used[(size_t)i] = 1;
        if (dt_face_is_lower(points, f))
            drawn.push_back(&f);
    }
    int V = 0;
    int64_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    for (int i = 0; i < n; i++) {
        if (!used[(size_t)i])
            continue;
        const hull_point &p = points[(size_t)i];
        if (V++ == 0) {
            xmin = xmax = p.x;
            ymin = ymax = p.y;
        }
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    int E;
    hull_count(faces, nullptr, &E);
    const int F = (int)faces.size();

    // The drawing's lower left corner sits an inch in from the page's; the
    // box holds the circles round the vertices too.
    printf("%%!PS\n");
    printf("%%%%BoundingBox: %d %d %lld %lld\n", 70, 70, (long long)(xmax - xmin + 74), (long long)(ymax - ymin + 74));
    printf("%lld %lld translate\n", (long long)(72 - xmin), (long long)(72 - ymin));
    printf("0 setlinewidth\n");
    printf("\n%%%% Vertices:\tV = %d\n", V);
    for (int i = 0; i < n; i++)
        if (used[(size_t)i])
            printf("newpath %lld %lld 2 0 360 arc closepath stroke\n", (long long)points[(size_t)i].x,
                   (long long)points[(size_t)i].y);
    printf("\n%%%% Faces:\tF = %d\n", F);
    printf("%%%% Lower faces:\t%zu\n", drawn.size());
    for (const hull_face *f : drawn) {
        const hull_point &a = points[(size_t)f->v[0]], &b = points[(size_t)f->v[1]], &c = points[(size_t)f->v[2]];
        printf("newpath %lld %lld moveto %lld %lld lineto %lld %lld lineto closepath stroke\n", (long long)a.x,
               (long long)a.y, (long long)b.x, (long long)b.y, (long long)c.x, (long long)c.y);
    }
    printf("\n%%%% Edges:\tE = %d\n", E);
    printf("\nshowpage\n");
    fflush(stdout);

    hull_checks = 1;
    dt_check_euler(V, E, F);
}

int dt_check_euler(int V, int E, int F) { return CheckEuler(V, E, F); }

int dt_checks(const std::vector<hull_point> &points, const std::vector<hull_face> &faces)
{
    return Checks(points, faces);
}

void dt_print_point(const hull_point &p) { PrintPoint(p); }

// ---- the command ----

void selected_delaunay(int view)
{
    if (view < 0 || view > 2) {
        message_dialog("Delaunay: the view must be 0 (front), 1 (side) or 2 (plan)");
        return;
    }
    listitem *vertices = zv_selection_get_vertices();
    const int n = list_count(vertices);
    if (n <= 3) {
        message_dialog("Please select 4 or more vertices.");
        list_free(&vertices);
        return;
    }
    // Kept from call to call with their room, for the reason given in
    // hull3d.cpp.
    static std::vector<hull_point> points;
    static std::vector<hull_face> faces;
    static std::vector<vertex_t *> at;
    static std::vector<char> used;
    static vertex_map map;
    if (!dt_lift_vertices(vertices, view, &points)) {
        message_dialog("Unable to perform this function\nbecause one or more points lie more than %d units "
                       "from the origin in the view",
                       (int)(DT_COORD_LIMIT / 1000));
        list_free(&vertices);
        return;
    }
    const hull_status status = hull3d_build(points, &faces);
    if (status != HULL_OK) {
        list_free(&vertices);
        // Out of memory ends as every edit that runs out does.
        if (status == HULL_OUT_OF_MEMORY)
            throw std::bad_alloc();
        message_dialog("Unable to perform this function\nbecause one or more points are in the same position or plane");
        return;
    }
    dt_keep_lower_faces(points, &faces);

    at.clear();
    for (listitem *p = vertices; p; p = p->next)
        at.push_back(static_cast<vertex_t *>(p->data));
    // The vertices the triangles use, counted first so that a new object's
    // position table is made once at its size.
    used.assign((size_t)n, 0);
    int num_used = 0;
    for (const hull_face &f : faces)
        for (int i : f.v)
            if (!used[(size_t)i]) {
                used[(size_t)i] = 1;
                num_used++;
            }
    const int same = vertices_owned_by_same_object(vertices);
    // The triangles go into target, each put on `made` when given.
    auto add_triangles = [&](object_t *target, listitem **made) {
        for (const hull_face &f : faces) {
            vertex_t *corner[3];
            // Reversed: counterclockwise in the projection.
            const int order[3] = {f.v[0], f.v[2], f.v[1]};
            for (int k = 0; k < 3; k++) {
                vertex_t *v = at[(size_t)order[k]];
                if (same) {
                    corner[k] = v;
                } else {
                    const point3_t pos{v->x, v->y, v->z};
                    corner[k] = object_add_new_vertex_reuse_map(target, &pos, &map);
                }
            }
            surface_t *s = zv_object_add_triangle(target, corner[0], corner[1], corner[2]);
            if (made)
                list_add_item_head(made, s);
        }
        object_calc_normals_force(target);
    };
    // Counted before the record runs the hooks, which might start another
    // command over the kept arrays.
    const int triangles = (int)faces.size();
    try {
        if (same) {
            object_t *target = at[0]->owner;
            add_undoable("create mesh",
                         new UndoableAddSurfaces(target, [&, target](listitem **made) { add_triangles(target, made); }));
        } else {
            map.clear();
            map.reserve((size_t)num_used);
            object_t *target = new_object(0);
            try {
                add_triangles(target, nullptr);
            } catch (...) {
                object_free(target);
                throw;
            }
            add_undoable_world_add_object("create mesh", target);
        }
    } catch (...) {
        list_free(&vertices);
        throw;
    }

    const int left_out = n - num_used;
    if (left_out)
        display_message("delaunay: %d triangles; %d selected vertices left out, each at the position of another in the view",
                        triangles, left_out);
    else
        display_message("delaunay: %d triangles", triangles);
    redraw_all();
    list_free(&vertices);
    if (!same)
        message_dialog("A new object containing copies of the selected vertices was created\n"
                       "because all of the selected vertices were not owned by the same object");
}
