// Extrusion along a path: the current object copied to each later corner of
// a remembered line, turned to the path's direction at inner corners, and
// consecutive copies joined by link surfaces. One geometry-edit step.
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "ops/extrude.h"

// Sweeps the current object along a stored line object. For a path of points p0..pm, the object's
// vertices are cloned once for each later point and shifted by pk minus p0. At each inner point
// the clones are also turned about pk, so that the incoming segment's direction maps to z.
// Surfaces are copied onto each ring only as index-matched templates, and link surfaces join each
// ring's edges to the next ring. zv_define_path_object stores the path object in this pointer,
// zv_extrude_along_path checks it and queues an UndoableExtrudePath, and its execute runs the
// sweep and appends the new vertices and links to its added lists. The pointer is cleared when the
// stored object no longer passes extrude_path_surface.
object_t *extrude_path_object = nullptr;

namespace {

vertex_t *as_vertex(const listitem *p) { return static_cast<vertex_t *>(p->data); }

std::vector<vertex_t *> vector_of(listitem *vertices)
{
    std::vector<vertex_t *> out;
    for (listitem *p = vertices; p; p = p->next)
        out.push_back(as_vertex(p));
    return out;
}

// Maps each vertex to its index in the list, so copy_surfacelist and create_link_surfaces can find
// the vertex at the same index of a copied ring. If a vertex is listed twice, emplace keeps its
// first index.
std::unordered_map<const vertex_t *, size_t> positions_of(listitem *vertices)
{
    std::unordered_map<const vertex_t *, size_t> at;
    size_t i = 0;
    for (listitem *p = vertices; p; p = p->next, i++)
        at.emplace(as_vertex(p), i);
    return at;
}

bool same_position(const vertex_t *a, const vertex_t *b)
{
    return a->x == b->x && a->y == b->y && a->z == b->z;
}

// A rotation (rows x, y, d: determinant +1) turning the unit direction d
// into the z axis; x lies in the horizontal plane where it can.
void rotation_to_direction(const point3_t &d, float m[9])
{
    // x = (-d.z, 0, d.x) is horizontal and perpendicular to d. For d = (0,0,1), x is (-1,0,0) and
    // y = d × x is (0,-1,0), so the rows make a half turn about z.
    point3_t x = {-d.z, 0, d.x};
    normalize_point(&x);
    point3_t y = {d.y * x.z - d.z * x.y, d.z * x.x - d.x * x.z, d.x * x.y - d.y * x.x};  // d cross x
    const point3_t rows[3] = {x, y, d};
    for (int r = 0; r < 3; r++) {
        m[3 * r] = rows[r].x;
        m[3 * r + 1] = rows[r].y;
        m[3 * r + 2] = rows[r].z;
    }
}

bool unit_direction(const point3_t &from, const point3_t &to, point3_t *out)
{
    point3_t d = {to.x - from.x, to.y - from.y, to.z - from.z};
    // The length is taken in double. A zero or NaN length fails the check below and leaves *out
    // untouched, so the caller keeps its previous frame.
    double len = std::sqrt((double)d.x * d.x + (double)d.y * d.y + (double)d.z * d.z);
    if (!(len > 0))
        return false;
    *out = point3_t{(float)(d.x / len), (float)(d.y / len), (float)(d.z / len)};
    return true;
}

}  // namespace

// ---- helpers shared with the revolve ----

listitem *copy_pointlist(listitem *vertices, const point3_t *offset)
{
    // Clones are appended in source order, so clone i matches source vertex i by position.
    // Subtracting offset moves each clone by minus offset.
    listitem *out = nullptr, *tail = nullptr;
    for (listitem *p = vertices; p; p = p->next) {
        vertex_t *v = vertex_clone(as_vertex(p));
        v->x -= offset->x;
        v->y -= offset->y;
        v->z -= offset->z;
        tail = list_add_item_fast(&out, tail, v);
    }
    return out;
}

listitem *copy_surfacelist(listitem *surfaces, listitem *vertices, listitem *new_vertices)
{
    // Each surface is copied with its properties, and each of its corners is replaced by the
    // vertex at the same index in new_vertices, with u and v set to 0. A corner whose vertex is
    // not in vertices, or whose index runs past new_vertices, is dropped. The copies are pushed at
    // the head, so the list comes out in reverse.
    auto at = positions_of(vertices);
    std::vector<vertex_t *> fresh = vector_of(new_vertices);
    listitem *out = nullptr;
    surface_t *copy = nullptr;
    try {
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            copy = new_surface();
            surface_copy_properties(s, copy);
            for (listitem *c = s->corners; c; c = c->next) {
                auto found = at.find(static_cast<svertex_t *>(c->data)->vertex);
                if (found != at.end() && found->second < fresh.size())
                    surface_add_vertex(copy, fresh[found->second], 0, 0);
            }
            list_add_item_head(&out, copy);
            copy = nullptr;
        }
    } catch (...) {
        surface_free(copy);  // out of memory: nothing made is kept
        zv_surfacelist_free(&out);
        throw;
    }
    return out;
}

listitem *create_link_surfaces(listitem *surfaces, listitem *vertices, listitem *new_vertices)
{
    auto at = positions_of(vertices);
    std::vector<vertex_t *> fresh = vector_of(new_vertices);
    // Gives the vertex at the same index in new_vertices, or null when v is not in vertices or
    // new_vertices is shorter.
    auto moved = [&](const vertex_t *v) -> vertex_t * {
        auto found = at.find(v);
        return found != at.end() && found->second < fresh.size() ? fresh[found->second] : nullptr;
    };
    listitem *out = nullptr;
    surface_t *link = nullptr;
    try {
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = static_cast<surface_t *>(p->data);
            // A surface of fewer than two corners has no edge to link.
            if (!s->corners || !s->corners->next)
                continue;
            // Any surface that is not a line also links its last corner back to its first; a line
            // stops at its last corner.
            const bool closing = surface_get_type(s) != SURFACE_LINE;
            for (listitem *c = s->corners; c; c = c->next) {
                if (!c->next && !closing)
                    break;
                vertex_t *a = static_cast<svertex_t *>(c->data)->vertex;
                vertex_t *b = static_cast<svertex_t *>((c->next ? c->next : s->corners)->data)->vertex;
                vertex_t *a2 = moved(a), *b2 = moved(b);
                if (!a2 || !b2)
                    continue;
                // Each edge a→b gives the quad b, b2, a2, a. A corner whose copy sits at the same
                // position is not repeated, which shrinks the link to a triangle. Edges with an
                // unmapped corner are skipped.
                link = new_surface();
                link->material = s->material;
                surface_add_vertex(link, b, 0, 0);
                if (!same_position(b2, b))
                    surface_add_vertex(link, b2, 0, 0);
                surface_add_vertex(link, a2, 0, 0);
                if (!same_position(a, a2))
                    surface_add_vertex(link, a, 0, 0);
                list_add_item_head(&out, link);
                link = nullptr;
            }
        }
    } catch (...) {
        surface_free(link);  // out of memory: nothing made is kept
        zv_surfacelist_free(&out);
        throw;
    }
    return out;
}

int vertices_owned_by_same_object(listitem *vertices)
{
    // An empty list counts as owned. Otherwise the first vertex must have an owner, and that
    // owner's vertex list must hold every vertex.
    if (!vertices)
        return 1;
    object_t *owner = as_vertex(vertices)->owner;
    if (!owner)
        return 0;
    std::unordered_map<const vertex_t *, bool> in_owner;
    for (listitem *p = owner->vertices; p; p = p->next)
        in_owner.emplace(as_vertex(p), true);
    for (listitem *p = vertices; p; p = p->next)
        if (!in_owner.count(as_vertex(p)))
            return 0;
    return 1;
}

// ---- the sweep ----

int extrude_object_along_surface(object_t *obj, surface_t *path, listitem **added_vertices,
                                 listitem **added_surfaces)
{
    printf("extrude along surface\n");
    std::vector<point3_t> points;
    for (listitem *c = path->corners; c; c = c->next) {
        const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
        points.push_back(point3_t{v->x, v->y, v->z});
    }
    // m is the number of segments. A path with fewer than two points returns 0 and builds nothing.
    const size_t m = points.empty() ? 0 : points.size() - 1;
    if (m < 1)
        return 0;

    // Rings of copied vertices, each turned by the frame of its corner; a
    // corner after a segment of no length keeps the frame before it.
    std::vector<listitem *> rings(m + 1, nullptr);
    // Ring 0 is the object's own vertex list, not a copy; only rings 1..m are new.
    rings[0] = obj->vertices;
    // The frame starts as the identity and carries over whenever an incoming segment has zero
    // length.
    float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (size_t k = 1; k <= m; k++) {
        const point3_t &pk = points[k];
        // back = p0 - pk, so the clones land shifted by pk - p0. With p0 = (0,0,0) and pk =
        // (0,0,5), a vertex at (1,0,0) becomes (1,0,5).
        point3_t back = {points[0].x - pk.x, points[0].y - pk.y, points[0].z - pk.z};
        rings[k] = copy_pointlist(obj->vertices, &back);
        for (listitem *p = rings[k]; p; p = p->next)
            as_vertex(p)->flags &= ~VERTEX_SELECTED;  // copies are not part of the selection
        // The last ring is only shifted, never turned.
        if (k == m)
            continue;
        point3_t d_in, d_out = {0, 0, 0};
        if (unit_direction(points[k - 1], pk, &d_in))
            rotation_to_direction(d_in, frame);
        else
            d_in = point3_t{0, 0, 0};
        unit_direction(pk, points[k + 1], &d_out);
        printf("v1 = (%f, %f, %f), v2 = (%f, %f, %f)\n", d_in.x, d_in.y, d_in.z, d_out.x, d_out.y, d_out.z);
        // Each vertex is turned about pk as frame·(v - pk) + pk. With d_in = (0,0,1) the frame is
        // the half turn, so (1,0,5) about (0,0,5) becomes (-1,0,5).
        for (listitem *p = rings[k]; p; p = p->next) {
            vertex_t *v = as_vertex(p);
            const float r[3] = {v->x - pk.x, v->y - pk.y, v->z - pk.z};
            v->x = frame[0] * r[0] + frame[1] * r[1] + frame[2] * r[2] + pk.x;
            v->y = frame[3] * r[0] + frame[4] * r[1] + frame[5] * r[2] + pk.y;
            v->z = frame[6] * r[0] + frame[7] * r[1] + frame[8] * r[2] + pk.z;
        }
    }

    // Ring surfaces are templates for the next link only.
    std::vector<listitem *> ring_surfaces(m + 1, nullptr);
    std::vector<listitem *> links(m + 1, nullptr);
    for (size_t k = 1; k <= m; k++) {
        // Ring k's surfaces are obj's surfaces mapped onto ring k, and they serve as the source of
        // link k+1. Link 1 starts from obj's own surfaces and vertices.
        ring_surfaces[k] = copy_surfacelist(obj->surfaces, obj->vertices, rings[k]);
        listitem *from = k == 1 ? obj->surfaces : ring_surfaces[k - 1];
        links[k] = create_link_surfaces(from, rings[k - 1], rings[k]);
    }

    // All rings and links are built before any vertex joins obj, because head insertion into
    // obj->vertices would shift the indices that positions_of reads from it. New vertices and
    // links are appended at the tail of the caller's lists, in ring order.
    listitem *vertices_tail = *added_vertices ? list_end(*added_vertices) : nullptr;
    listitem *surfaces_tail = *added_surfaces ? list_end(*added_surfaces) : nullptr;
    for (size_t k = 1; k <= m; k++) {
        for (listitem *p = rings[k]; p; p = p->next) {
            object_add_vertex_head(obj, as_vertex(p));
            vertices_tail = list_add_item_fast(added_vertices, vertices_tail, p->data);
        }
        for (listitem *p = links[k]; p; p = p->next) {
            object_add_surface_head(obj, static_cast<surface_t *>(p->data));
            surfaces_tail = list_add_item_fast(added_surfaces, surfaces_tail, p->data);
        }
        // Only these lists' cells are freed; the vertices and links have been added to obj.
        list_free(&rings[k]);
        list_free(&links[k]);
    }
    // The template surfaces were never added to obj, so they are freed whole.
    for (size_t k = 1; k <= m; k++)
        zv_surfacelist_free(&ring_surfaces[k]);
    return 1;
}

surface_t *extrude_path_surface()
{
    object_t *path = extrude_path_object;
    // The stored object qualifies only while it still exists and holds exactly one surface, and
    // that surface is a line.
    if (!path || !object_exists(path) || path->numsurf != 1 || !path->surfaces)
        return nullptr;
    surface_t *s = static_cast<surface_t *>(path->surfaces->data);
    return surface_get_type(s) == SURFACE_LINE ? s : nullptr;
}

int zv_define_path_object()
{
    // The single selected object becomes the path only if it holds one line surface. On failure
    // the stored pointer is left as it was.
    if (currentselection->num_objects != 1) {
        message_dialog("Define path object:\nYou need to select a single line object for the path");
        return 0;
    }
    object_t *obj = get_current_object();
    if (!obj || !object_exists(obj) || obj->numsurf != 1 || !obj->surfaces ||
        surface_get_type(static_cast<surface_t *>(obj->surfaces->data)) != SURFACE_LINE) {
        message_dialog("Define path object:\nThe path object needs to be one containing a single surface which is a line");
        return 0;
    }
    extrude_path_object = obj;
    display_message("Path object defined OK");
    return 1;
}

void UndoableExtrudePath::execute()
{
    record_selection();
    // A sweep that returns 0 (a path of fewer than two points) has built nothing, so the step is
    // aborted. Otherwise normals are recomputed for the whole object.
    if (!extrude_object_along_surface(obj, path, &added_vertices, &added_surfaces)) {
        display_message("Extrude along path: the path needs two or more points");
        abort();
        return;
    }
    object_calc_normals(obj);
    redraw_all();
    display_status();
}

int zv_extrude_along_path()
{
    printf("extrude along path\n");
    if (!extrude_path_object) {
        message_dialog("Extrude along path:\nno path object defined - use object->define path object to set.");
        return 0;
    }
    object_t *obj = get_current_object();
    if (!obj) {
        message_dialog("Extrude along path:\npath object is defined but you need to select an object to be\nextruded along the path.");
        return 0;
    }
    surface_t *path = extrude_path_surface();
    // A stored path that no longer qualifies is forgotten, so the next call reports that no path
    // is defined.
    if (!path) {
        message_dialog("Extrude along path:\nthe path object is no longer valid\nDefine a new path (an object containing a single line).");
        extrude_path_object = nullptr;
        return 0;
    }
    // This is checked here as well, so no undo step is queued for a path too short to sweep.
    if (path->numvert < 2) {
        message_dialog("Extrude along path:\nthe path line needs two or more points.");
        return 0;
    }
    add_undoable("extrude along path", new UndoableExtrudePath(obj, path));
    return 1;
}
