// Triangle meshes of objects and back, and the index edges of an object's
// surfaces. Edges are found through a hash keyed on the vertex pair.
#include "core/mesh.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/edges.h"
#include "core/geometry.h"
#include "core/hooks.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/palette.h"
#include "core/surface.h"
#include "core/vertex.h"

namespace {

// An unordered pair of vertex indices.
struct index_pair_hash {
    // Mixes the packed pair with a multiply and a shifted xor, so that pairs differing only in
    // their low word still spread over the buckets.
    size_t operator()(uint64_t k) const { return (size_t)((k * 0x9E3779B97F4A7C15ull) ^ (k >> 29)); }
};
// The smaller index goes into the high word, so both directions of an edge give the same key: (5,
// 2) and (2, 5) both give (2 << 32) | 5.
uint64_t index_pair(int a, int b)
{
    uint32_t lo = (uint32_t)(a < b ? a : b), hi = (uint32_t)(a < b ? b : a);
    return ((uint64_t)lo << 32) | hi;
}

// A new array of n records, or null for none (or a size myalloc cannot take).
template <class T>
T *new_array(long long n)
{
    // The byte count has to fit the int that myalloc takes; with a 12-byte record, n may be at
    // most INT_MAX / 12 = 178956970.
    if (n <= 0 || n > INT_MAX / (long long)sizeof(T))
        return nullptr;
    return static_cast<T *>(myalloc((int)(n * (long long)sizeof(T))));
}

// Grows an array by copying into a new one of *count + n records; if that allocation fails, the
// array and its count are left as they were and the items are not added.
template <class T>
void append(T **array, int *count, const T *items, int n)
{
    if (n <= 0 || !items)
        return;
    T *grown = new_array<T>((long long)*count + n);
    if (!grown)
        return;
    if (*count > 0)
        memcpy(grown, *array, sizeof(T) * (size_t)*count);
    memcpy(grown + *count, items, sizeof(T) * (size_t)n);
    // The old array is freed only when the count was non-zero, the same rule that zv_mesh_free and
    // zv_mesh_delete_all_triangles keep.
    if (*count > 0)
        myfree(*array);
    *array = grown;
    *count += n;
}

// Reads at most the first three corners; a corner that is not walked keeps the zeros of the
// value-initialised record. vertex->index must already be set by the caller.
ZVMeshTriangle_t triangle_of(const surface_t *s, int flags, const point3_t &normal, int material)
{
    ZVMeshTriangle_t t{};
    int k = 0;
    for (listitem *c = s->corners; c && k < 3; c = c->next, k++) {
        const svertex_t *sv = static_cast<svertex_t *>(c->data);
        t.vert[k] = sv->vertex->index;
        t.u[k] = sv->u;
        t.v[k] = sv->v;
    }
    t.material = material;
    t.flags = flags;
    t.normal = normal;
    return t;
}

// Only reports a triangle with a repeated corner; the triangle is still kept.
void check_indices(const ZVMeshTriangle_t &t, const char *why)
{
    if (t.vert[0] == t.vert[1] || t.vert[1] == t.vert[2] || t.vert[0] == t.vert[2])
        printf("bad mesh triangle indexes %d %d %d (%s)\n", t.vert[0], t.vert[1], t.vert[2], why);
}

}  // namespace

ZVMesh_t *zv_new_mesh()
{
    ZVMesh_t *mesh = static_cast<ZVMesh_t *>(myalloc(sizeof(ZVMesh_t)));
    // Zero counts and null arrays are the empty state that zv_mesh_free and append rely on.
    memset(mesh, 0, sizeof *mesh);
    return mesh;
}

void zv_mesh_free(ZVMesh_t *mesh)
{
    if (!mesh)
        return;
    if (mesh->numverts)
        myfree(mesh->verts);
    if (mesh->numtris)
        myfree(mesh->tris);
    if (mesh->numedges)
        myfree(mesh->edges);
    myfree(mesh);
}

int zv_object_get_meshtriangle_array(object_t *obj, ZVMeshTriangle_t **array)
{
    *array = nullptr;
    // The vertices must be numbered before triangle_of reads each corner's vertex->index.
    vertexlist_set_index(obj->vertices);
    std::vector<ZVMeshTriangle_t> made;
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        if (surface_get_type(s) != SURFACE_POLYGON || s->numvert < 3)
            continue;
        int flags = zv_surface_get_flags(s);
        if (s->numvert == 3) {
            made.push_back(triangle_of(s, flags, s->normal, s->material));
            check_indices(made.back(), "save vertices in triangle");
            continue;
        }
        // A polygon of four or more corners is split into triangle surfaces. Each of them keeps
        // its own normal and material but takes the flags of the polygon, and the list is freed
        // once it has been copied.
        listitem *pieces = surface_get_triangulations(s);
        for (listitem *q = pieces; q; q = q->next) {
            surface_t *t = static_cast<surface_t *>(q->data);
            made.push_back(triangle_of(t, flags, t->normal, t->material));
            check_indices(made.back(), "same vertices in triangle");
        }
        zv_surfacelist_free(&pieces);
    }
    if (made.empty())
        return 0;
    // Collected at the head of a list: the array runs backwards.
    ZVMeshTriangle_t *out = new_array<ZVMeshTriangle_t>((long long)made.size());
    if (!out)
        return 0;
    // Reverses the collection order: with triangles A, B, C made in list order, the array holds C,
    // B, A.
    for (size_t i = 0; i < made.size(); i++)
        out[i] = made[made.size() - 1 - i];
    *array = out;
    return (int)made.size();
}

int zv_mesh_get_object_vertices(object_t *obj, ZVMesh_t *mesh)
{
    int n = list_count(obj->vertices);
    mesh->verts = new_array<point3_t>(n);
    // On a failed allocation or an empty vertex list the count stays 0, so that the loop below
    // writes nothing.
    mesh->numverts = mesh->verts ? n : 0;
    int i = 0;
    for (listitem *p = obj->vertices; p && i < mesh->numverts; p = p->next, i++) {
        const vertex_t *v = static_cast<vertex_t *>(p->data);
        mesh->verts[i] = point3_t{v->x, v->y, v->z};
    }
    return mesh->numverts;
}

ZVMesh_t *zv_object_to_mesh(object_t *obj)
{
    ZVMeshTriangle_t *tris = nullptr;
    // The triangles are taken first: no mesh is allocated for an object that yields none, and
    // zv_mesh_find_edges needs tris in place.
    int n = zv_object_get_meshtriangle_array(obj, &tris);
    if (!n)
        return nullptr;
    ZVMesh_t *mesh = zv_new_mesh();
    mesh->tris = tris;
    mesh->numtris = n;
    zv_mesh_get_object_vertices(obj, mesh);
    zv_mesh_find_edges(mesh);
    return mesh;
}

int zv_mesh_find_edges(ZVMesh_t *mesh)
{
    // Calling this again drops the earlier edges, so the edges always follow the current
    // triangles.
    if (mesh->numedges)
        myfree(mesh->edges);
    mesh->edges = nullptr;
    mesh->numedges = 0;
    std::vector<ZVMeshEdge_t> made;
    std::unordered_map<uint64_t, size_t, index_pair_hash> index;
    index.reserve((size_t)mesh->numtris * 2);
    for (int i = 0; i < mesh->numtris; i++) {
        const int *v = mesh->tris[i].vert;
        for (int k = 0; k < 3; k++) {
            // Each triangle gives the edges 0-1, 1-2 and 2-0. The map links the unordered pair to
            // its slot in made, and v1 and v2 keep the direction in which the pair was first met.
            int a = v[k], b = v[(k + 1) % 3];
            auto found = index.emplace(index_pair(a, b), made.size());
            // A new edge starts as a border (tri2 == tri1). A later triangle overwrites tri2. With
            // triangle 0 (1,2,3) and triangle 1 (3,2,4), the pair 2-3 is made by triangle 0 and
            // then gets tri2 = 1.
            if (found.second)
                made.push_back(ZVMeshEdge_t{a, b, i, i});
            else
                made[found.first->second].tri2 = i;
        }
    }
    // New edges went to the head of the list the array is copied from.
    mesh->edges = new_array<ZVMeshEdge_t>((long long)made.size());
    if (!mesh->edges)
        return 0;
    for (size_t i = 0; i < made.size(); i++)
        mesh->edges[i] = made[made.size() - 1 - i];
    mesh->numedges = (int)made.size();
    return mesh->numedges;
}

// A linear scan, so a lookup costs one pass over the edges.
int find_edge_in_meshedges(ZVMesh_t *mesh, int a, int b, int *direction)
{
    for (int i = 0; i < mesh->numedges; i++) {
        const ZVMeshEdge_t &e = mesh->edges[i];
        if (e.v1 == a && e.v2 == b) {
            *direction = 1;
            return i;
        }
        if (e.v1 == b && e.v2 == a) {
            *direction = -1;
            return i;
        }
    }
    *direction = 0;
    return -1;
}

void zv_mesh_add_vertices(ZVMesh_t *mesh, const point3_t *points, int n)
{
    append(&mesh->verts, &mesh->numverts, points, n);
}

void zv_mesh_add_triangles(ZVMesh_t *mesh, const ZVMeshTriangle_t *triangles, int n)
{
    append(&mesh->tris, &mesh->numtris, triangles, n);
}

void zv_mesh_delete_all_triangles(ZVMesh_t *mesh)
{
    // The edge array is not touched, so its triangle numbers still refer to the deleted triangles.
    if (mesh->numtris)
        myfree(mesh->tris);
    mesh->tris = nullptr;
    mesh->numtris = 0;
}

object_t *zv_mesh_to_object(ZVMesh_t *mesh)
{
    // Every check runs before new_object, so a rejected mesh leaves no partly built object behind.
    if (mesh->numverts < 0 || mesh->numtris < 0 || (mesh->numverts && !mesh->verts) ||
        (mesh->numtris && !mesh->tris)) {
        display_message("mesh to object: the mesh is not valid");
        return nullptr;
    }
    for (int i = 0; i < mesh->numtris; i++) {
        const ZVMeshTriangle_t &t = mesh->tris[i];
        for (int k = 0; k < 3; k++) {
            if (t.vert[k] < 0 || t.vert[k] >= mesh->numverts) {
                display_message("mesh to object: triangle %d uses vertex %d of %d", i, t.vert[k],
                                mesh->numverts);
                return nullptr;
            }
        }
        if (t.material < 0 || t.material >= num_palette) {
            display_message("mesh to object: triangle %d has material %d, the palette has %d", i,
                            t.material, num_palette);
            return nullptr;
        }
    }
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<vertex_t *> vertices((size_t)mesh->numverts);
    listitem *tail = nullptr;
    for (int i = 0; i < mesh->numverts; i++)
        vertices[(size_t)i] = object_add_new_vertex_tail(obj, &mesh->verts[i], &tail);
    for (int i = 0; i < mesh->numtris; i++) {
        const ZVMeshTriangle_t &t = mesh->tris[i];
        surface_t *s = new_surface();
        for (int k = 0; k < 3; k++)
            surface_add_vertex(s, vertices[(size_t)t.vert[k]], t.u[k], t.v[k]);
        // The narrowing cast is within range, because the material was checked against num_palette
        // above.
        s->material = (uint16_t)t.material;
        zv_surface_set_flags(s, t.flags);
        // Each surface goes to the head of the list, so the last triangle's surface comes first.
        object_add_surface_head(obj, s);
    }
    return obj;
}

ZVMeshEdge_t *zv_new_edge(int v1, int v2, int tri1, int tri2)
{
    ZVMeshEdge_t *e = static_cast<ZVMeshEdge_t *>(myalloc(sizeof(ZVMeshEdge_t)));
    *e = ZVMeshEdge_t{v1, v2, tri1, tri2};
    return e;
}

// Each unordered pair once, where it first occurs, paired with the first
// other surface that has it as consecutive corners.
int zv_object_find_edges(object_t *obj, ZVMeshEdge_t **array)
{
    *array = nullptr;
    vertexlist_set_index(obj->vertices);
    // Unlike the triangle edges, each pair records every surface that uses it, so tri2 becomes the
    // second surface and not the last one.
    struct pair_uses {
        std::vector<int> surfaces;  // ascending, each once
        int a, b;                   // the first occurrence's direction
    };
    std::unordered_map<vertex_pair, pair_uses, vertex_pair_hash> uses;
    // The map's iteration order is unspecified. The pairs are therefore kept in the order of first
    // sight, which fixes the order of the result.
    std::vector<vertex_pair> order;
    int i = 0;
    for (listitem *p = obj->surfaces; p; p = p->next, i++) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // The walk yields each pair of consecutive corners. Whether the last corner also pairs
        // with the first depends on surface_is_closed_ring.
        surface_for_each_edge(s, surface_is_closed_ring(s), [&](vertex_t *a, vertex_t *b) {
            auto found = uses.emplace(vertex_pair(a, b), pair_uses{{}, a->index, b->index});
            if (found.second)
                order.push_back(vertex_pair(a, b));
            std::vector<int> &list = found.first->second.surfaces;
            // Surfaces are numbered in ascending order, so comparing with the last entry is enough
            // to list a surface once, even if it uses the pair more than once.
            if (list.empty() || list.back() != i)
                list.push_back(i);
        });
    }
    std::vector<ZVMeshEdge_t> made;
    made.reserve(order.size());
    for (const vertex_pair &key : order) {
        const pair_uses &u = uses[key];
        int first = u.surfaces[0];
        // A pair that only one surface uses becomes a border edge, with tri2 == tri1.
        int other = u.surfaces.size() > 1 ? u.surfaces[1] : first;
        made.push_back(ZVMeshEdge_t{u.a, u.b, first, other});
    }
    if (made.empty())
        return 0;
    *array = new_array<ZVMeshEdge_t>((long long)made.size());
    if (!*array)
        return 0;
    // Unlike the mesh edges, this array is not reversed: it runs in first-occurrence order.
    memcpy(*array, made.data(), sizeof(ZVMeshEdge_t) * made.size());
    return (int)made.size();
}

void zv_edge_print(ZVMeshEdge_t *edge)
{
    printf("ZVMeshEdge %p %d %d  %d %d\n", static_cast<void *>(edge), edge->v1, edge->v2, edge->tri1,
           edge->tri2);
}

void test()
{
    printf("test\n");
}
