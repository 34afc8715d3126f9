// Edge lists of an object or of the selection, and the queries and the
// midpoint insertion the dividing and joining operations use. Pairs are
// merged through a hash, so building a list is linear in the corners.
#include "core/edges.h"

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/list_sweep.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex_map.h"
#include "core/world.h"

// Corner lists hold svertex_t records, and these helpers read the vertex or record out of a list
// cell's data.
static vertex_t *corner_vertex(const listitem *c) { return static_cast<svertex_t *>(c->data)->vertex; }
static surface_t *as_surface(const listitem *p) { return static_cast<surface_t *>(p->data); }
static ZVEdge_t *as_edge(const listitem *p) { return static_cast<ZVEdge_t *>(p->data); }

// ---- edges of one surface ----

bool surface_is_closed_ring(const surface_t *s) { return surface_get_type(s) != SURFACE_LINE; }

void surface_for_each_edge(const surface_t *s, bool closing,
                           const std::function<void(vertex_t *a, vertex_t *b)> &fn)
{
    if (!s->corners || !s->corners->next)
        return;
    listitem *c = s->corners;
    // The loop leaves c on the last corner, so the closing pair is last to first. With corners A,
    // B and C the pairs are A-B and B-C, and with closing also C-A.
    for (; c->next; c = c->next)
        fn(corner_vertex(c), corner_vertex(c->next));
    if (closing)
        fn(corner_vertex(c), corner_vertex(s->corners));
}

int surface_has_adjacent_vertices(const surface_t *s, const vertex_t *a, const vertex_t *b)
{
    svertex_t *next = surface_get_next_svertex(s, a);
    svertex_t *previous = surface_get_previous_svertex(s, a);
    return (next && next->vertex == b) || (previous && previous->vertex == b);
}

svertex_t *surface_get_next_svertex(const surface_t *s, const vertex_t *v)
{
    for (listitem *c = s->corners; c; c = c->next)
        if (corner_vertex(c) == v)
            return static_cast<svertex_t *>((c->next ? c->next : s->corners)->data);
    return nullptr;
}

svertex_t *surface_get_previous_svertex(const surface_t *s, const vertex_t *v)
{
    listitem *previous = nullptr;
    for (listitem *c = s->corners; c; previous = c, c = c->next) {
        if (corner_vertex(c) != v)
            continue;
        if (previous)
            return static_cast<svertex_t *>(previous->data);
        // When v is the first corner, its predecessor wraps to the last corner, which list_end
        // finds by walking the list.
        return static_cast<svertex_t *>(list_end(s->corners)->data);
    }
    return nullptr;
}

// ---- records ----

ZVEdge_t *new_edge(surface_t *surface, vertex_t *v1, vertex_t *v2)
{
    ZVEdge_t *e = static_cast<ZVEdge_t *>(myalloc(sizeof(ZVEdge_t)));
    e->v1 = v1;
    e->v2 = v2;
    e->num_surfaces = 0;
    e->surfaces = nullptr;
    // A null surface gives an edge with no surfaces and a count of 0.
    if (surface) {
        list_add_item(&e->surfaces, surface);
        e->num_surfaces = 1;
    }
    return e;
}

void zv_edge_add_surface(ZVEdge_t *edge, surface_t *surface)
{
    // The linear search keeps each surface once, so num_surfaces always equals the length of the
    // list.
    if (list_index(edge->surfaces, surface) >= 0)
        return;
    list_add_item(&edge->surfaces, surface);
    edge->num_surfaces++;
}

void zv_edge_free(ZVEdge_t *edge)
{
    if (!edge)
        return;
    list_free(&edge->surfaces);
    myfree(edge);
}

void zv_edgelist_free(listitem **list)
{
    for (listitem *p = *list; p; p = p->next)
        zv_edge_free(as_edge(p));
    list_free(list);
}

// ---- building ----

void edgelist_builder::add(vertex_t *a, vertex_t *b, surface_t *s)
{
    bool added = false;
    // insert answers the pair's slot, new or old. A new pair gets a fresh edge at the head of
    // list_, and its slot records the edge and the only cell of its surface list as tail.
    slot &sl = *index_.insert(a, b, slot{nullptr, nullptr}, &added);
    if (added) {
        ZVEdge_t *e = new_edge(s, a, b);
        list_add_item_head(&list_, e);
        sl = slot{e, e->surfaces};
        return;
    }
    // Surfaces come one at a time, so a surface already on the edge is its
    // last one.
    if (static_cast<surface_t *>(sl.tail->data) == s)
        return;
    // The surface is appended after the remembered tail in constant time, and the new last cell
    // becomes the tail for the next surface of this pair.
    sl.tail = list_add_item_fast(&sl.edge->surfaces, sl.tail, s);
    sl.edge->num_surfaces++;
}

void edgelist_builder::add_surface(surface_t *s)
{
    // closing is always true here, so a line surface also gives its last-to-first pair.
    surface_for_each_edge(s, true, [&](vertex_t *a, vertex_t *b) { add(a, b, s); });
}

listitem *edgelist_builder::take()
{
    listitem *list = list_;
    list_ = nullptr;
    // Emptying the index lets the builder be used again without slots that point into the list
    // just handed over.
    index_ = vertex_pair_table<slot>();
    return list;
}

listitem *surfacelist_get_edges(listitem *surfaces)
{
    edgelist_builder builder;
    for (listitem *p = surfaces; p; p = p->next)
        builder.add_surface(as_surface(p));
    return builder.take();
}

listitem *zv_object_get_edges(object_t *obj)
{
    return surfacelist_get_edges(obj->surfaces);
}

// Which edges of obj the selection takes (see zv_selection_get_edges).
static void take_selected_edges(object_t *obj, int whole_only, edgelist_builder &builder)
{
    // Whether the whole object counts is decided once per object. In group mode that depends on
    // the top ancestor's flag, and world itself never counts.
    bool whole_object = false;
    if (selectmode == SELECT_MODE_GROUP) {
        object_t *top = object_top_ancestor(obj);
        whole_object = top && top != world && (top->flags & OBJECT_SELECTED);
    } else if (selectmode == SELECT_MODE_OBJECT) {
        whole_object = obj->flags & OBJECT_SELECTED;
    }
    for (listitem *p = obj->surfaces; p; p = p->next) {
        surface_t *s = as_surface(p);
        if (selectmode == SELECT_MODE_GROUP || selectmode == SELECT_MODE_OBJECT) {
            if (whole_object)
                builder.add_surface(s);
        } else if (whole_only && selectmode == SELECT_MODE_SURFACE) {
            if (s->flags & SURF_SELECTED)
                builder.add_surface(s);
        } else if (whole_only && selectmode == SELECT_MODE_VERTEX) {
            bool all = true;
            for (listitem *c = s->corners; c && all; c = c->next)
                all = corner_vertex(c)->flags & VERTEX_SELECTED;
            if (all)
                builder.add_surface(s);
        } else if (selectmode == SELECT_MODE_SURFACE || selectmode == SELECT_MODE_VERTEX) {
            // In surface mode VERTEX_MARK was set beforehand by zv_selection_get_edges, so a pair
            // of marked vertices is taken even on an unselected surface.
            uint8_t bit = selectmode == SELECT_MODE_VERTEX ? VERTEX_SELECTED : VERTEX_MARK;
            surface_for_each_edge(s, true, [&](vertex_t *a, vertex_t *b) {
                if ((a->flags & bit) && (b->flags & bit))
                    builder.add(a, b, s);
            });
        }
    }
    // Children are walked too, so a selection anywhere in the tree under world contributes.
    for (listitem *k = obj->kids; k; k = k->next)
        take_selected_edges(static_cast<object_t *>(k->data), whole_only, builder);
}

// Group mode: every edge of a selected tree; object mode: of the selected
// objects; vertex mode: the edges whose ends are both selected, or with
// whole_only the edges of the surfaces whose corners are all selected;
// surface mode: the edges whose ends are both vertices of selected surfaces
// (the surface itself need not be selected), or with whole_only the edges of
// the selected surfaces.
listitem *zv_selection_get_edges(int whole_only)
{
    if (!world)
        return nullptr;
    // Only surface mode without whole_only reads the marks, so only that case sets them.
    if (selectmode == SELECT_MODE_SURFACE && !whole_only)
        object_mark_vertices_of_selected_surfaces(world);
    edgelist_builder builder;
    take_selected_edges(world, whole_only, builder);
    return builder.take();
}

listitem *zv_selection_get_edges_external()
{
    // whole_only takes the whole selected surfaces. Dropping every edge that two or more of them
    // share leaves their border.
    listitem *list = zv_selection_get_edges(1);
    zv_edgelist_remove_internal_edges(&list);
    return list;
}

void zv_edgelist_remove_internal_edges(listitem **list)
{
    // An edge shared by several surfaces is freed and answered true so that list_sweep takes its
    // cell out; an edge with one surface or none stays.
    list_sweep(list, [](void *data) {
        ZVEdge_t *e = static_cast<ZVEdge_t *>(data);
        if (e->num_surfaces <= 1)
            return false;
        zv_edge_free(e);
        return true;
    });
}

// ---- queries ----

listitem *zv_edgelist_get_surfaces(listitem *list)
{
    // The set keeps each surface once, in the order it is first met along the edges.
    std::unordered_set<const surface_t *> seen;
    listitem *result = nullptr, *tail = nullptr;
    for (listitem *p = list; p; p = p->next)
        for (listitem *q = as_edge(p)->surfaces; q; q = q->next)
            if (seen.insert(as_surface(q)).second)
                tail = list_add_item_fast(&result, tail, q->data);
    return result;
}

listitem *zv_edgelist_get_by_surface(listitem *list, surface_t *surface)
{
    listitem *result = nullptr, *tail = nullptr;
    for (listitem *p = list; p; p = p->next)
        if (list_index(as_edge(p)->surfaces, surface) >= 0)
            tail = list_add_item_fast(&result, tail, p->data);
    return result;
}

ZVEdge_t *zv_edgelist_get_by_vertices(listitem *list, vertex_t *v1, vertex_t *v2)
{
    // vertex_pair orders the two pointers, so an edge stored as v2-v1 matches too.
    vertex_pair want(v1, v2);
    for (listitem *p = list; p; p = p->next)
        if (vertex_pair(as_edge(p)->v1, as_edge(p)->v2) == want)
            return as_edge(p);
    return nullptr;
}

listitem *zv_edgelist_get_connected(listitem *list, ZVEdge_t *edge, vertex_t *v)
{
    listitem *result = nullptr, *tail = nullptr;
    for (listitem *p = list; p; p = p->next) {
        ZVEdge_t *e = as_edge(p);
        // The given edge and any edge with v at both ends are skipped.
        if (e == edge || (e->v1 == v && e->v2 == v))
            continue;
        if (e->v1 == v || e->v2 == v)
            tail = list_add_item_fast(&result, tail, e);
    }
    return result;
}

// The depth-first walk without recursion: each frame remembers where it is
// in its surface's edges and in the current edge's surfaces, so surfaces are
// visited in the order the recursive walk visits them.
listitem *edgelist_connected_surfaces(listitem *list, surface_t *start)
{
    // Each surface maps to the edges of the list it lies on, in list order, so the walk needs no
    // search.
    std::unordered_map<const surface_t *, std::vector<ZVEdge_t *>> edges_of;
    for (listitem *p = list; p; p = p->next)
        for (listitem *q = as_edge(p)->surfaces; q; q = q->next)
            edges_of[as_surface(q)].push_back(as_edge(p));

    struct frame {
        const std::vector<ZVEdge_t *> *edges;
        size_t edge;
        listitem *other;  // the next surface of edges[edge] to look at
    };
    // A surface on no edge of the list, such as a start outside it, gets this empty vector, and
    // its frame pops at once.
    static const std::vector<ZVEdge_t *> none;
    std::unordered_set<const surface_t *> visited;
    std::vector<frame> stack;
    listitem *result = nullptr, *tail = nullptr;

    auto enter = [&](surface_t *s) {
        visited.insert(s);
        tail = list_add_item_fast(&result, tail, s);
        auto found = edges_of.find(s);
        const std::vector<ZVEdge_t *> *edges = found == edges_of.end() ? &none : &found->second;
        // A new frame starts at its first edge, with other at that edge's first surface, and is
        // pushed after the surface is recorded.
        stack.push_back(frame{edges, 0, edges->empty() ? nullptr : (*edges)[0]->surfaces});
    };
    enter(start);
    while (!stack.empty()) {
        frame &f = stack.back();
        // Suppose start S lies on edges E1 (S, T) and E2 (S, U). The walk meets S (visited) on E1,
        // then T, and enters T; after T's frame pops it finishes E1 and moves to E2 to reach U.
        if (f.edge >= f.edges->size()) {
            stack.pop_back();
            continue;
        }
        // When an edge's surfaces are used up, the frame moves to its next edge. When none are
        // left, the next pass pops the frame.
        if (!f.other) {
            if (++f.edge < f.edges->size())
                f.other = (*f.edges)[f.edge]->surfaces;
            continue;
        }
        surface_t *next = as_surface(f.other);
        f.other = f.other->next;
        if (!visited.count(next))
            enter(next);  // may move the stack: f is not used after this
    }
    return result;
}

listitem *zv_edgelist_get_connected_surfaces(listitem *list, surface_t *surface)
{
    return edgelist_connected_surfaces(list, surface);
}

// ---- inserting midpoints ----

static vertex_t *insert_midpoint(ZVEdge_t *edge, int *created, vertex_map *map)
{
    if (created)
        *created = 0;
    // Every surface is checked first, so a refusal changes nothing.
    for (listitem *p = edge->surfaces; p; p = p->next) {
        surface_t *s = as_surface(p);
        // Refused when a surface has no owner, already has 65535 or more corners, or does not have
        // v1 and v2 as neighbouring corners.
        if (!s->owner || s->numvert >= 65535 || !surface_has_adjacent_vertices(s, edge->v1, edge->v2))
            return nullptr;
    }
    vertex_t *v = nullptr;
    for (listitem *p = edge->surfaces; p; p = p->next) {
        int made = 0;
        // Each surface gets the midpoint in turn. *created is 1 when any of them made a new
        // vertex.
        v = map ? surface_insert_vertex_map(as_surface(p), edge->v1, edge->v2, &made, map)
                : surface_insert_vertex(as_surface(p), edge->v1, edge->v2, &made);
        if (made && created)
            *created = 1;
    }
    // This is the vertex from the last surface. An edge with no surfaces gives null with *created
    // 0.
    return v;
}

vertex_t *edge_insert_vertex_map(ZVEdge_t *edge, int *created, vertex_map *map)
{
    return insert_midpoint(edge, created, map);
}

vertex_t *zv_edge_insert_vertex(ZVEdge_t *edge, int *created)
{
    return insert_midpoint(edge, created, nullptr);
}

void zv_edgelist_print(listitem *list)
{
    // This is a debugging dump: the count, then each edge's vertex and surface pointers.
    printf("edges%d\n", list_count(list));
    int i = 0;
    for (listitem *p = list; p; p = p->next, i++) {
        ZVEdge_t *e = as_edge(p);
        printf("edge %d  v1 %p  v2 %p  connected surf %d: ", i, static_cast<void *>(e->v1),
               static_cast<void *>(e->v2), e->num_surfaces);
        for (listitem *q = e->surfaces; q; q = q->next)
            printf("%p; ", q->data);
        printf("\n");
    }
}
