// Polygon reduction by edge collapses over a progressive-mesh copy of each
// object. Vertices and triangles live in two slot lists (a removed entry
// takes the last one into its place); the cheapest collapse comes from a heap
// whose stale entries are skipped when they reach the top.
#include "ops/reduce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <queue>
#include <vector>

#include "core/geom_record.h"
#include "core/geometry.h"
#include "core/hooks.h"
#include "core/mesh.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex.h"
#include "core/vertex_map.h"

int reduce_vertices_removed = 0, reduce_triangles_removed = 0;
int reduce_surfaces_dropped = 0, reduce_unused_vertices_dropped = 0;
bool reduce_scan_for_minimum = false;

namespace {

struct TUV_t {
    float u, v;
    bool operator==(const TUV_t &o) const { return u == o.u && v == o.v; }
};

struct PMVertex {
    point3_t position;
    int id;                     // the vertex's index in the source mesh
    std::vector<int> neighbor;  // vertices sharing a triangle with it
    std::vector<int> face;      // triangles using it
    float objdist = 0;          // the cost of its cheapest collapse
    int collapse = -1;          // the neighbour it would collapse onto
    int index = 0;              // its slot in the vertex list
    uint32_t version = 0;       // bumped when objdist or index changes
    bool unused = false;        // no triangle used it at the start
};

struct PMTriangle {
    int vertex[3];
    point3_t normal;
    int flags;
    int material;
    TUV_t uv[3];
    int index;  // its slot in the triangle list
};

bool contains(const std::vector<int> &list, int x) { return std::find(list.begin(), list.end(), x) != list.end(); }

void add_unique(std::vector<int> &list, int x)
{
    if (!contains(list, x))
        list.push_back(x);
}

// Removes the first x, keeping the order of the rest.
void remove_item(std::vector<int> &list, int x)
{
    auto it = std::find(list.begin(), list.end(), x);
    if (it != list.end())
        list.erase(it);
}

float dot(const point3_t &a, const point3_t &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

class reducer {
public:
    // Vertices and triangles from the mesh, in its order; a triangle that
    // uses one vertex twice is left out.
    explicit reducer(const ZVMesh_t *mesh)
    {
        pv.resize((size_t)mesh->numverts);
        vertices.reserve((size_t)mesh->numverts);
        for (int i = 0; i < mesh->numverts; i++) {
            PMVertex &v = pv[(size_t)i];
            v.position = mesh->verts[i];
            v.id = i;
            v.index = (int)vertices.size();
            vertices.push_back(i);
        }
        pt.reserve((size_t)mesh->numtris);
        triangles.reserve((size_t)mesh->numtris);
        for (int i = 0; i < mesh->numtris; i++) {
            const ZVMeshTriangle_t &t = mesh->tris[i];
            bool in_range = true;
            for (int k = 0; k < 3; k++)
                in_range = in_range && t.vert[k] >= 0 && t.vert[k] < mesh->numverts;
            if (!in_range)
                continue;
            if (t.vert[0] == t.vert[1] || t.vert[1] == t.vert[2] || t.vert[0] == t.vert[2]) {
                printf("triangle vertices are not unique\n");
                continue;
            }
            add_triangle(t);
        }
        for (PMVertex &v : pv)
            v.unused = v.face.empty();
    }

    int vertex_count() const { return (int)vertices.size(); }
    int triangle_count() const { return (int)triangles.size(); }

    void ComputeAllEdgeCollapseCosts()
    {
        for (int v : vertices)
            ComputeEdgeCostAtPMVertex(v);
    }

    // Collapses the cheapest vertex until `target` are left.
    void reduce_to(long long target)
    {
        while ((long long)vertices.size() > target) {
            const int u = reduce_scan_for_minimum ? MinimumCostEdge() : cheapest_from_heap();
            Collapse(u, pv[(size_t)u].collapse, true);
        }
    }

    // The unused vertices that were collapsed away.
    int unused_dropped() const
    {
        int n = 0;
        for (const PMVertex &v : pv)
            n += v.unused && v.index < 0;
        return n;
    }

    // A new object: the vertices in list order, each put at the head; the
    // triangles in list order, each at the head of the surfaces, over the
    // first vertex at each corner's position.
    object_t *make_object() const
    {
        object_t *obj = new_object(0);
        for (int v : vertices)
            object_add_new_vertex_head(obj, &pv[(size_t)v].position);
        vertex_map map(obj->vertices);
        for (int t : triangles) {
            const PMTriangle &f = pt[(size_t)t];
            vertex_t *c[3];
            for (int k = 0; k < 3; k++)
                c[k] = object_add_new_vertex_reuse_map(obj, &pv[(size_t)f.vertex[k]].position, &map);
            surface_t *s = zv_object_add_triangle_uv(obj, c[0], c[1], c[2], f.uv[0].u, f.uv[0].v, f.uv[1].u,
                                                     f.uv[1].v, f.uv[2].u, f.uv[2].v);
            zv_surface_set_flags(s, f.flags);
            s->material = f.material;
        }
        return obj;
    }

private:
    void add_triangle(const ZVMeshTriangle_t &t)
    {
        PMTriangle f;
        for (int k = 0; k < 3; k++) {
            f.vertex[k] = t.vert[k];
            f.uv[k] = TUV_t{t.u[k], t.v[k]};
        }
        f.flags = t.flags;
        f.material = t.material;
        f.index = (int)triangles.size();
        const int id = (int)pt.size();
        pt.push_back(f);
        ComputeNormal(id);
        triangles.push_back(id);
        for (int i = 0; i < 3; i++) {
            pv[(size_t)f.vertex[i]].face.push_back(id);
            for (int j = 0; j < 3; j++)
                if (i != j)
                    add_unique(pv[(size_t)f.vertex[i]].neighbor, f.vertex[j]);
        }
    }

    void ComputeNormal(int t)
    {
        PMTriangle &f = pt[(size_t)t];
        const point3_t &a = pv[(size_t)f.vertex[0]].position, &b = pv[(size_t)f.vertex[1]].position,
                       &c = pv[(size_t)f.vertex[2]].position;
        calc_normal(&a, &b, &c, &f.normal);
    }

    bool HasPMVertex(int t, int v) const
    {
        const PMTriangle &f = pt[(size_t)t];
        return f.vertex[0] == v || f.vertex[1] == v || f.vertex[2] == v;
    }

    int corner_of(int t, int v) const
    {
        const PMTriangle &f = pt[(size_t)t];
        return f.vertex[0] == v ? 0 : (f.vertex[1] == v ? 1 : 2);
    }
    TUV_t texat(int t, int v) const { return pt[(size_t)t].uv[corner_of(t, v)]; }
    void settexat(int t, int v, TUV_t uv) { pt[(size_t)t].uv[corner_of(t, v)] = uv; }

    // Some neighbour lies on exactly one of u's triangles.
    bool IsBorder(int u) const
    {
        const PMVertex &v = pv[(size_t)u];
        for (int n : v.neighbor) {
            int count = 0;
            for (int f : v.face)
                count += HasPMVertex(f, n);
            if (count == 1)
                return true;
        }
        return false;
    }

    void RemoveIfNonNeighbor(int v, int n)
    {
        PMVertex &w = pv[(size_t)v];
        if (!contains(w.neighbor, n))
            return;
        for (int f : w.face)
            if (HasPMVertex(f, n))
                return;
        remove_item(w.neighbor, n);
    }

    float ComputeEdgeCollapseCost(int u, int v)
    {
        const PMVertex &a = pv[(size_t)u];
        const float length = points_dist(&a.position, &pv[(size_t)v].position);
        sides.clear();
        for (int f : a.face)
            if (HasPMVertex(f, v))
                sides.push_back(f);
        float curvature = 0.001f;
        for (int f : a.face) {
            float m = 1;
            for (int s : sides)
                m = std::min(m, (1.002f - dot(pt[(size_t)f].normal, pt[(size_t)s].normal)) / 2.0f);
            curvature = std::max(curvature, m);
        }
        // A triangle whose coordinates at u no side shares: u lies on a seam.
        bool seam = false;
        for (int f : a.face) {
            bool shared = false;
            for (int s : sides)
                shared = shared || texat(s, u) == texat(f, u);
            if (!shared) {
                seam = true;
                break;
            }
        }
        float factor = seam ? 1.0f : curvature;
        if (IsBorder(u))
            factor = 9999.9f;
        return length * factor;
    }

    void ComputeEdgeCostAtPMVertex(int v)
    {
        PMVertex &w = pv[(size_t)v];
        if (w.neighbor.empty()) {
            w.collapse = -1;
            w.objdist = -0.01f;
        } else {
            w.objdist = 1000000;
            w.collapse = -1;
            for (int n : w.neighbor) {
                const float c = ComputeEdgeCollapseCost(v, n);
                if (w.collapse < 0 || c < w.objdist) {
                    w.collapse = n;
                    w.objdist = c;
                }
            }
        }
        queue_vertex(v);
    }

    // The first vertex of the list with the least cost.
    int MinimumCostEdge() const
    {
        int best = vertices[0];
        for (int v : vertices)
            if (pv[(size_t)v].objdist < pv[(size_t)best].objdist)
                best = v;
        return best;
    }

    // ---- the heap: least cost first, then the lower slot, as the scan ----

    struct entry {
        float cost;
        int slot;
        int vertex;
        uint32_t version;
        // std::priority_queue keeps the greatest on top.
        bool operator<(const entry &o) const
        {
            if (cost != o.cost)
                return cost > o.cost;
            return slot > o.slot;
        }
    };

    void queue_vertex(int v)
    {
        PMVertex &w = pv[(size_t)v];
        w.version++;
        // A cost that is not a number sorts last instead of breaking the order.
        const float cost = std::isnan(w.objdist) ? INFINITY : w.objdist;
        heap.push(entry{cost, w.index, v, w.version});
    }

    int cheapest_from_heap()
    {
        for (;;) {
            const entry e = heap.top();
            heap.pop();
            const PMVertex &w = pv[(size_t)e.vertex];
            if (w.index >= 0 && w.version == e.version)
                return e.vertex;
        }
    }

    // ---- collapses ----

    void Collapse(int u, int v, bool recompute)
    {
        if (v < 0) {
            delete_vertex(u);
            return;
        }
        std::vector<int> tmp = pv[(size_t)u].neighbor;
        collapse_sides.clear();
        for (int f : pv[(size_t)u].face)
            if (HasPMVertex(f, v))
                collapse_sides.push_back(f);
        // Triangles that keep u carry on the coordinates the collapsed
        // sides had at v, where they met at u with the same coordinates.
        for (int f : pv[(size_t)u].face) {
            if (HasPMVertex(f, v))
                continue;
            for (int s : collapse_sides)
                if (texat(s, u) == texat(f, u)) {
                    settexat(f, u, texat(s, v));
                    break;
                }
        }
        std::vector<int> &faces = pv[(size_t)u].face;
        for (int i = (int)faces.size() - 1; i >= 0; i--)
            if (HasPMVertex(faces[(size_t)i], v))
                delete_triangle(faces[(size_t)i]);
        for (int i = (int)faces.size() - 1; i >= 0; i--)
            ReplacePMVertex(faces[(size_t)i], u, v);
        delete_vertex(u);
        if (recompute)
            for (int n : tmp)
                ComputeEdgeCostAtPMVertex(n);
    }

    void ReplacePMVertex(int t, int vold, int vnew)
    {
        PMTriangle &f = pt[(size_t)t];
        f.vertex[corner_of(t, vold)] = vnew;
        remove_item(pv[(size_t)vold].face, t);
        pv[(size_t)vnew].face.push_back(t);
        for (int i = 0; i < 3; i++) {
            RemoveIfNonNeighbor(vold, f.vertex[i]);
            RemoveIfNonNeighbor(f.vertex[i], vold);
        }
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                if (i != j)
                    add_unique(pv[(size_t)f.vertex[i]].neighbor, f.vertex[j]);
        ComputeNormal(t);
    }

    void delete_triangle(int t)
    {
        PMTriangle &f = pt[(size_t)t];
        const int last = triangles.back();
        triangles[(size_t)f.index] = last;
        pt[(size_t)last].index = f.index;
        triangles.pop_back();
        f.index = -1;
        for (int v : f.vertex)
            remove_item(pv[(size_t)v].face, t);
        for (int i = 0; i < 3; i++) {
            const int a = f.vertex[i], b = f.vertex[(i + 1) % 3];
            RemoveIfNonNeighbor(a, b);
            RemoveIfNonNeighbor(b, a);
        }
    }

    // u has no triangles left.
    void delete_vertex(int u)
    {
        PMVertex &w = pv[(size_t)u];
        for (int n : w.neighbor)
            remove_item(pv[(size_t)n].neighbor, u);
        w.neighbor.clear();
        const int last = vertices.back();
        vertices[(size_t)w.index] = last;
        vertices.pop_back();
        if (last != u) {
            pv[(size_t)last].index = w.index;
            queue_vertex(last);
        }
        w.index = -1;
    }

    std::vector<PMVertex> pv;    // every vertex ever made, by id
    std::vector<PMTriangle> pt;  // every triangle ever made
    std::vector<int> vertices;   // the live vertices, by slot
    std::vector<int> triangles;  // the live triangles, by slot
    std::vector<int> sides, collapse_sides;
    std::priority_queue<entry> heap;
};

// Surfaces that no triangle comes from: lines and polygons of fewer than
// three corners.
int surfaces_without_triangles(const object_t *obj)
{
    int n = 0;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        n += surface_get_type(s) != SURFACE_POLYGON || s->numvert < 3;
    }
    return n;
}

bool has_selected_ancestor(const object_t *obj)
{
    for (const object_t *p = obj->parent; p; p = p->parent)
        if (p->flags & OBJECT_SELECTED)
            return true;
    return false;
}

// Whether obj or a descendant has a polygon to reduce.
bool tree_has_polygons(const object_t *obj)
{
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (surface_get_type(s) == SURFACE_POLYGON && s->numvert >= 3)
            return true;
    }
    for (listitem *k = obj->kids; k; k = k->next)
        if (tree_has_polygons(static_cast<object_t *>(k->data)))
            return true;
    return false;
}

}  // namespace

object_t *reduce(object_t *obj, int percentage)
{
    if (percentage < 0)
        return nullptr;
    ZVMesh_t *mesh = zv_object_to_mesh(obj);
    if (!mesh)
        return nullptr;
    reducer r(mesh);
    const int start_vertices = r.vertex_count(), start_triangles = r.triangle_count();
    zv_mesh_free(mesh);
    r.ComputeAllEdgeCollapseCosts();
    const long long target = (long long)percentage * start_vertices / 100;
    printf("Object with %d vertices, %d triangles, target vertices = %lld\n", start_vertices, start_triangles, target);
    r.reduce_to(target);
    printf("Complete - vertices %d, triangles %d\n", r.vertex_count(), r.triangle_count());
    reduce_vertices_removed += start_vertices - r.vertex_count();
    reduce_triangles_removed += start_triangles - r.triangle_count();
    reduce_surfaces_dropped += surfaces_without_triangles(obj);
    reduce_unused_vertices_dropped += r.unused_dropped();

    object_t *out = r.make_object();
    object_copy_data(obj, out);
    object_calc_normals(out);
    return out;
}

// The results of obj's tree appended through *tail.
static void reduce_tree(object_t *obj, int percentage, int keep, listitem **results, listitem **tail)
{
    if (object_t *r = reduce(obj, percentage)) {
        if (keep) {
            *tail = list_add_item_fast(results, *tail, r);
        } else {
            zv_object_replace_geometry(obj, r);
            object_free(r);
            *tail = list_add_item_fast(results, *tail, obj);
        }
    }
    for (listitem *k = obj->kids; k; k = k->next)
        reduce_tree(static_cast<object_t *>(k->data), percentage, keep, results, tail);
}

listitem *zv_object_reduce(object_t *obj, int percentage, int keep)
{
    listitem *results = nullptr, *tail = nullptr;
    reduce_tree(obj, percentage, keep, &results, &tail);
    return results;
}

void selected_objects_reduce(int percentage)
{
    const int keep = prefs.reduce_keep_original;
    reduce_vertices_removed = reduce_triangles_removed = 0;
    reduce_surfaces_dropped = reduce_unused_vertices_dropped = 0;
    listitem *selected = zv_selection_get_objects();
    if (!selected) {
        display_message("Reduce: select some objects to reduce");
        return;
    }
    if (percentage < 0) {
        display_message("Reduce: the percentage of vertices to keep cannot be negative");
        list_free(&selected);
        return;
    }
    // A child selected with its parent is reduced with the parent, once.
    listitem *roots = nullptr, *roots_tail = nullptr;
    bool any_polygons = false;
    for (listitem *p = selected; p; p = p->next) {
        object_t *obj = static_cast<object_t *>(p->data);
        if (has_selected_ancestor(obj))
            continue;
        roots_tail = list_add_item_fast(&roots, roots_tail, obj);
        any_polygons = any_polygons || tree_has_polygons(obj);
    }
    list_free(&selected);
    if (!any_polygons) {
        display_message("Reduce: the selected objects have no polygons to reduce");
        list_free(&roots);
        return;
    }
    display_message("reduce...");
    if (!keep)
        add_undoable_all("reduce");
    listitem *results = nullptr, *tail = nullptr;
    for (listitem *p = roots; p; p = p->next)
        reduce_tree(static_cast<object_t *>(p->data), percentage, keep, &results, &tail);
    list_free(&roots);
    if (keep) {
        if (results)
            add_undoable_world_add_objectlist("reduce", results);
    } else {
        clear_selection();
        zv_selection_select_objectlist(results);
    }
    list_free(&results);
    selected_refresh_subdivisions();
    display_status();
    redraw_all();
    if (reduce_surfaces_dropped || reduce_unused_vertices_dropped)
        display_message("%d line surfaces and %d unused vertices dropped; vertices removed %d, triangles removed: %d",
                        reduce_surfaces_dropped, reduce_unused_vertices_dropped, reduce_vertices_removed,
                        reduce_triangles_removed);
    else
        display_message("vertices removed %d, triangles removed: %d", reduce_vertices_removed,
                        reduce_triangles_removed);
}
