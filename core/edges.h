// Edge lists: each distinct vertex pair that bounds a surface, with the
// surfaces that share it, for one object or for the selection; the dividing
// and joining operations walk them. Also exported to plug-ins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/flat_hash.h"
#include "core/list.h"
#include "core/types.h"

class vertex_map;

struct ZVEdge_t {
    vertex_t *v1, *v2;
    int num_surfaces;
    listitem *surfaces;  // surface_t, each once, in the order they were found
};

// An unordered vertex pair, for hash lookups of edges.
struct vertex_pair {
    const vertex_t *a, *b;  // a <= b; b is never null, so a zeroed pair is no pair
    vertex_pair(const vertex_t *x, const vertex_t *y) : a(x < y ? x : y), b(x < y ? y : x) {}
    bool operator==(const vertex_pair &o) const { return a == o.a && b == o.b; }
    bool empty() const { return !b; }
    size_t hash() const
    {
        uint64_t h = ((uint64_t)(uintptr_t)a >> 4) * 0x9E3779B97F4A7C15ull;
        h ^= ((uint64_t)(uintptr_t)b >> 4) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        return (size_t)(h ^ (h >> 32));
    }
};
struct vertex_pair_hash {
    size_t operator()(const vertex_pair &p) const { return p.hash(); }
};

// A value per unordered vertex pair, looked up by the two vertices.
template <class V>
class vertex_pair_table : public flat_hash<vertex_pair, V> {
    using table = flat_hash<vertex_pair, V>;

public:
    using table::table;
    // The value of the pair, or null.
    V *find(const vertex_t *x, const vertex_t *y) { return table::find(vertex_pair(x, y)); }
    // The pair's value, made from `fresh` when the pair is new (*added 1).
    V *insert(const vertex_t *x, const vertex_t *y, const V &fresh, bool *added)
    {
        return table::insert(vertex_pair(x, y), fresh, added);
    }
};

// The edges of a surface, in corner order: corner i to corner i + 1, and the
// last corner back to the first unless `closing` is 0. A surface with fewer
// than two corners has none.
void surface_for_each_edge(const surface_t *s, bool closing,
                           const std::function<void(vertex_t *a, vertex_t *b)> &fn);
// Where surfaces meet, a line (type 2) is an open ring: its last-to-first
// pair is no edge. Every other type is closed.
bool surface_is_closed_ring(const surface_t *s);

// Surface corners around one vertex.
// 1 when b is the corner right after or right before a's (first) corner,
// wrapping from the last corner to the first; else 0.
int surface_has_adjacent_vertices(const surface_t *s, const vertex_t *a, const vertex_t *b);
// The corner after (before) the vertex's first corner, wrapping; null when
// the surface does not use the vertex.
svertex_t *surface_get_next_svertex(const surface_t *s, const vertex_t *v);
svertex_t *surface_get_previous_svertex(const surface_t *s, const vertex_t *v);

// An edge list under construction: each pair merged in once, through a hash,
// new edges put at the head of the list as the literal merge does.
class edgelist_builder {
public:
    // Takes the pair a-b of surface s.
    void add(vertex_t *a, vertex_t *b, surface_t *s);
    // Every edge of s (all its ring, as edge lists take it).
    void add_surface(surface_t *s);
    // The list; the builder forgets it.
    listitem *take();

private:
    struct slot {
        ZVEdge_t *edge;
        listitem *tail;  // last cell of edge->surfaces
    };
    vertex_pair_table<slot> index_;
    listitem *list_ = nullptr;
};

// The edges of a list of surfaces, each surface's whole ring.
listitem *surfacelist_get_edges(listitem *surfaces);

// zv_edge_insert_vertex with the midpoint looked up in `map`, built over the
// owner's vertices (every surface of an edge lies in the vertices' object).
vertex_t *edge_insert_vertex_map(ZVEdge_t *edge, int *created, vertex_map *map);
// The walk of zv_edgelist_get_connected_surfaces for many starts: an index
// of the list built once.
listitem *edgelist_connected_surfaces(listitem *list, surface_t *start);

extern "C" {
ZVEdge_t *new_edge(surface_t *surface, vertex_t *v1, vertex_t *v2);
void zv_edge_add_surface(ZVEdge_t *edge, surface_t *surface);
void zv_edge_free(ZVEdge_t *edge);
void zv_edgelist_free(listitem **list);

// One object's surfaces (children not included).
listitem *zv_object_get_edges(object_t *obj);
// The selection's edges, by mode: see edges.cpp.
listitem *zv_selection_get_edges(int whole_only);
// The border of the whole selected surfaces: their edges that fewer than two
// of them use.
listitem *zv_selection_get_edges_external();
// Removes and frees every edge with more than one surface.
void zv_edgelist_remove_internal_edges(listitem **list);

// New lists (cells only for the caller to free).
listitem *zv_edgelist_get_surfaces(listitem *list);
listitem *zv_edgelist_get_by_surface(listitem *list, surface_t *surface);
ZVEdge_t *zv_edgelist_get_by_vertices(listitem *list, vertex_t *v1, vertex_t *v2);
// The other edges with v as one end (not those with v at both ends).
listitem *zv_edgelist_get_connected(listitem *list, ZVEdge_t *edge, vertex_t *v);
// The surfaces reachable from `surface` through shared edges of the list,
// depth first, the start first.
listitem *zv_edgelist_get_connected_surfaces(listitem *list, surface_t *surface);

// Inserts the edge's midpoint into every surface of the edge; *created tells
// whether a new vertex was made. When the two vertices are not neighbouring
// corners of one of the surfaces, nothing changes and the answer is null.
vertex_t *zv_edge_insert_vertex(ZVEdge_t *edge, int *created);

void zv_edgelist_print(listitem *list);
}
