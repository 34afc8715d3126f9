// Divide surfaces, divide edge, insert vertex and combine surfaces, over the
// edge lists of the selection. Midpoints are found through per-object vertex
// maps and the outline walk through an index of the outer edges, so each is
// linear in the selection and the objects it touches.
#include "ops/divide.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/edges.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "ops/surface_centre.h"

namespace {

surface_t *as_surface(const listitem *p) { return static_cast<surface_t *>(p->data); }
ZVEdge_t *as_edge(const listitem *p) { return static_cast<ZVEdge_t *>(p->data); }
svertex_t *as_corner(const listitem *c) { return static_cast<svertex_t *>(c->data); }

// Backs up the corner lists of the edges' surfaces, then inserts the
// midpoint of every edge; each new vertex goes to the head of the record's
// added vertices. Answers 0 when a break stopped it.
bool insert_midpoints(UndoableModifyGeometry *record, listitem *edges)
{
    listitem *touched = zv_edgelist_get_surfaces(edges);
    record->backup_svlists(touched);
    list_free(&touched);
    listitem **added = &record->added_vertices;
    object_vertex_maps maps;
    for (listitem *p = edges; p; p = p->next) {
        ZVEdge_t *e = as_edge(p);
        if (e->v1->owner) {
            int created = 0;
            vertex_t *v = edge_insert_vertex_map(e, &created, maps.of(e->v1->owner));
            if (v && created)
                list_add_item_head(added, v);
        }
        if (record->user_break())
            return false;
    }
    return true;
}

// Adds the fan of quads that covers surface s, whose corners alternate
// between its own and its edges' midpoints, about a new vertex at its
// centre; s goes to the end of the record's removed surfaces (*removed_tail
// its last cell) and the quads to *quads. A fan covers every corner only
// when their number is even: a surface one of whose edges took no midpoint
// stays whole.
void fan_into_quads(UndoableModifyGeometry *record, surface_t *s, listitem **quads, listitem **removed_tail)
{
    const int n = s->numvert;
    object_t *obj = s->owner;
    if (n <= 5 || n % 2 || !obj)
        return;
    std::vector<svertex_t *> corners = surface_corner_array(s);
    float u = 0, v = 0;
    zv_surface_calc_centre_uv(s, &u, &v);
    vertex_t *centre = object_add_new_vertex_head(obj, &s->centre);
    list_add_item_head(&record->added_vertices, centre);
    for (int k = 0; k <= n - 2; k += 2) {
        surface_t *quad = new_surface();
        surface_copy_look(s, quad);
        for (int j = k; j < k + 3; j++) {
            const svertex_t *sv = corners[(size_t)(j % n)];
            surface_add_vertex(quad, sv->vertex, sv->u, sv->v);
        }
        surface_add_vertex(quad, centre, u, v);
        object_add_surface_head(obj, quad);
        list_add_item_head(&record->added_surfaces, quad);
        list_add_item_head(quads, quad);
    }
    *removed_tail = list_add_item_fast(&record->removed_surfaces, *removed_tail, s);
}

}  // namespace

// ---- divide surfaces ----

void UndoableDivideSurfaces::execute()
{
    display_message("dividing");
    listitem *edges = zv_selection_get_edges(0);
    if (user_break()) {
        display_message("divide cancelled.");
        zv_edgelist_free(&edges);
        abort();
        return;
    }
    if (!edges) {
        display_message("divide surfaces: no surfaces found");
        abort();
        return;
    }
    listitem *whole = zv_selection_get_whole_surfaces_all();
    if (!whole || user_break()) {
        display_message("no whole surfaces selected");
        list_free(&whole);
        zv_edgelist_free(&edges);
        abort();
        return;
    }

    record_selection();
    bool finished = insert_midpoints(this, edges);
    zv_edgelist_free(&edges);
    if (!finished) {
        display_message("divide cancelled.");
        list_free(&whole);
        undo();
        abort();
        return;
    }

    // Undo puts each removed surface back at the head of its object's list,
    // and `whole` holds the surfaces in the reverse of their list order:
    // kept in the order of `whole`, they go back in theirs.
    listitem *quads = nullptr, *removed_tail = nullptr;
    for (listitem *p = whole; p; p = p->next)
        fan_into_quads(this, as_surface(p), &quads, &removed_tail);
    surfacelist_remove_unselect(removed_surfaces);

    zv_selection_select_by_surfaces(quads);
    selected_calc_normals();
    redraw_all();
    display_status();
    display_message("surfaces divided: %d", list_count(whole));
    list_free(&quads);
    list_free(&whole);
}

// ---- divide edge ----

int surface_divide_edge(surface_t *s, vertex_t *a, vertex_t *b, listitem **added_vertices,
                        listitem **added_surfaces, listitem **removed_vertices,
                        listitem **removed_surfaces)
{
    debugf("dividing surface %p v1 %p   v2 %p \n", static_cast<void *>(s), static_cast<void *>(a),
           static_cast<void *>(b));
    object_t *obj = s->owner;
    svertex_t *after_a = surface_get_next_svertex(s, a);
    if (!after_a || after_a->vertex != b) {
        std::swap(a, b);
        after_a = surface_get_next_svertex(s, a);
        if (!after_a || after_a->vertex != b) {
            printf("non-consectutive vertices in a surface\n");
            return 0;
        }
    }
    if (s->numvert == 4)
        return 0;
    if (s->numvert != 3) {
        printf("can't divide surfaces with %d vertices\n", s->numvert);
        return 0;
    }
    if (!obj)
        return 0;
    svertex_t *ca = surface_get_svertex(s, a), *cb = after_a;
    svertex_t *ct = surface_get_next_svertex(s, b);
    point3_t mid = {(a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2};
    int created = 0;
    vertex_t *m = object_add_new_vertex_reuse_status(obj, &mid, &created);
    const float mu = (ca->u + cb->u) / 2, mv = (ca->v + cb->v) / 2;

    surface_t *first = new_surface(), *second = new_surface();
    surface_copy_look(s, first);
    surface_copy_look(s, second);
    surface_add_vertex(first, m, mu, mv);
    surface_add_vertex(first, ct->vertex, ct->u, ct->v);
    surface_add_vertex(first, a, ca->u, ca->v);
    surface_add_vertex(second, ct->vertex, ct->u, ct->v);
    surface_add_vertex(second, m, mu, mv);
    surface_add_vertex(second, b, cb->u, cb->v);

    if (created)
        list_add_item(added_vertices, m);
    for (surface_t *t : {first, second}) {
        list_add_item(added_surfaces, t);
        object_add_surface_head(obj, t);
    }
    list_add_item(removed_surfaces, s);
    if (selectmode == SELECT_MODE_SURFACE && (s->flags & SURF_SELECTED)) {
        listitem one = {s, nullptr};
        selection_unselect_surfaces(&one);
    }
    object_remove_surface(obj, s);
    return 1;
}

void UndoableDivideEdges::execute()
{
    record_selection();
    listitem *vertices = zv_selection_get_vertices_all();
    const int n = list_count(vertices);
    if (n != 2) {
        message_dialog("Divide edge - select exactly two vertices that share a single edge (in the same object).\n %d vertices selected.", n);
        list_free(&vertices);
        abort();
        return;
    }
    vertex_t *a = static_cast<vertex_t *>(vertices->data);
    vertex_t *b = static_cast<vertex_t *>(vertices->next->data);
    list_free(&vertices);
    if (a->owner != b->owner || !a->owner) {
        message_dialog("Divide edge - the two vertices must be in the same object.");
        abort();
        return;
    }

    int divided = 0;
    listitem *surfaces = surfaces_of_vertex(a);
    for (listitem *p = surfaces; p; p = p->next) {
        surface_t *s = as_surface(p);
        if (!surface_contains_vertex(s, b))
            continue;
        if (surface_has_adjacent_vertices(s, a, b))
            divided += surface_divide_edge(s, a, b, &added_vertices, &added_surfaces, &removed_vertices,
                                           &removed_surfaces);
        else
            printf("vertices not adjacent in surface\n");
    }
    list_free(&surfaces);
    if (!divided)
        abort();
    else
        object_calc_normals(a->owner);  // the new triangles' corners
    clear_selection();
    if (selectmode == SELECT_MODE_VERTEX)
        zv_selection_select_vertexlist(added_vertices);
    redraw_all();
    display_message("divided %d edges", divided);
    display_status();
}

// ---- insert vertex ----

void UndoableInsertVertex::execute()
{
    listitem *edges = zv_selection_get_edges(0);
    if (!edges) {
        display_message("insert vertex: no edges found");
        abort();
        return;
    }
    record_selection();
    insert_midpoints(this, edges);
    zv_edgelist_free(&edges);
    if (selectmode == SELECT_MODE_VERTEX)
        zv_selection_select_vertexlist(added_vertices);
    selected_calc_normals();
    redraw_all();
    display_status();
    display_message("%d new vertices inserted", list_count(added_vertices));
}

// ---- combine surfaces ----

namespace {

// The vertices of the edges, each once, in the order the edges name them.
std::vector<vertex_t *> edge_vertices(const listitem *edges)
{
    std::vector<vertex_t *> vertices;
    std::unordered_set<vertex_t *> seen;
    for (const listitem *p = edges; p; p = p->next)
        for (vertex_t *v : {as_edge(p)->v1, as_edge(p)->v2})
            if (seen.insert(v).second)
                vertices.push_back(v);
    return vertices;
}

// Why the edges' surfaces cannot become one, or null when they can: two or
// more of them, in one object, each reached from the first over the edges.
const char *combine_refusal(listitem *edges, listitem *surfaces)
{
    if (list_count(surfaces) < 2)
        return "Combine surfaces: select two or more adjacent surfaces";
    const object_t *obj = as_surface(surfaces)->owner;
    for (listitem *p = surfaces; p; p = p->next)
        if (as_surface(p)->owner != obj)
            return "Combine surfaces: surfaces must be in the same object.\n(use Object->Merge to create a single "
                   "object or use Surface->Cut-away)";
    listitem *connected = edgelist_connected_surfaces(edges, as_surface(surfaces));
    const bool adjacent = list_count(connected) == list_count(surfaces);
    list_free(&connected);
    return adjacent ? nullptr : "combine surfaces: all surfaces to be combined must be adjacent";
}

// Adds corner `at` to the outline with the texture coordinates it has in
// the surface of the edge that reached it.
void add_outline_corner(surface_t *joined, const ZVEdge_t *reached_by, vertex_t *at)
{
    const svertex_t *from = surface_get_svertex(as_surface(reached_by->surfaces), at);
    surface_add_vertex(joined, at, from ? from->u : 0, from ? from->v : 0);
}

// The polygon over the outer edges, walked from the first edge through the
// edges each corner touches; it takes the look of the first edge's surface.
// Answers null, with the reason in *why, when the edges are not one simple
// loop: a corner with other than two outer edges, or a walk that comes back
// before every edge is used (a region with a hole would overlap itself).
surface_t *outline_surface(listitem *outer_edges, const char **why)
{
    std::unordered_map<const vertex_t *, std::vector<ZVEdge_t *>> touching;
    for (listitem *p = outer_edges; p; p = p->next) {
        ZVEdge_t *e = as_edge(p);
        if (e->v1 == e->v2)
            continue;
        touching[e->v1].push_back(e);
        touching[e->v2].push_back(e);
    }
    const int outer = list_count(outer_edges);
    ZVEdge_t *current = as_edge(outer_edges);
    vertex_t *at = current->v2;
    surface_t *joined = new_surface();
    surface_copy_look(as_surface(current->surfaces), joined);
    add_outline_corner(joined, current, at);
    std::unordered_set<const vertex_t *> on_outline = {at};
    while (joined->numvert < outer) {
        std::vector<ZVEdge_t *> next;
        for (ZVEdge_t *e : touching[at])
            if (e != current)
                next.push_back(e);
        if (next.size() != 1) {
            if (next.empty())
                printf("failed to get next edge from vertex %p\n", static_cast<void *>(at));
            printf("too many connections to vertex\n");
            surface_free(joined);
            *why = next.empty() ? "combine: surfaces must share edges." : "combine: surfaces must share edges";
            return nullptr;
        }
        current = next[0];
        at = current->v1 == at ? current->v2 : current->v1;
        if (!on_outline.insert(at).second) {
            surface_free(joined);
            *why = "combine: surfaces must share edges";
            return nullptr;
        }
        add_outline_corner(joined, current, at);
    }
    return joined;
}

// Takes the combined surfaces out of their object, and of the edges'
// vertices those that no remaining surface uses, into the record's removed
// lists in the surfaces' and the vertices' order.
void remove_combined(UndoableModifyGeometry *record, object_t *obj, listitem *surfaces,
                     const std::vector<vertex_t *> &vertices)
{
    std::unordered_set<const surface_t *> going;
    for (listitem *p = surfaces; p; p = p->next)
        going.insert(as_surface(p));
    std::unordered_set<const vertex_t *> used;
    for (listitem *p = obj->surfaces; p; p = p->next)
        if (!going.count(as_surface(p)))
            for (listitem *c = as_surface(p)->corners; c; c = c->next)
                used.insert(as_corner(c)->vertex);
    listitem *surfaces_tail = nullptr, *vertices_tail = nullptr;
    for (listitem *p = surfaces; p; p = p->next)
        surfaces_tail = list_add_item_fast(&record->removed_surfaces, surfaces_tail, p->data);
    for (vertex_t *v : vertices)
        if (!used.count(v))
            vertices_tail = list_add_item_fast(&record->removed_vertices, vertices_tail, v);
    surfacelist_remove_unselect(record->removed_surfaces);
    vertexlist_remove(record->removed_vertices);
}

}  // namespace

void UndoableCombineSurfaces::execute()
{
    record_selection();
    display_message("finding edges");
    listitem *edges = zv_selection_get_edges(1);
    if (!edges) {
        message_dialog("combine surfaces: no edges found\nSelect two or more surfaces that share one or more edges\n");
        abort();
        return;
    }
    listitem *surfaces = zv_edgelist_get_surfaces(edges);
    const std::vector<vertex_t *> vertices = edge_vertices(edges);

    // Everything is checked, and the outline built, before the model changes.
    const char *why = combine_refusal(edges, surfaces);
    if (!why) {
        zv_edgelist_remove_internal_edges(&edges);
        if (!edges)
            why = "combine surfaces: no outside edges were found";
    }
    surface_t *joined = nullptr;
    if (!why) {
        display_message("combining");
        joined = outline_surface(edges, &why);
    }
    if (!joined) {
        message_dialog("%s", why);
        list_free(&surfaces);
        zv_edgelist_free(&edges);
        abort();
        return;
    }

    object_t *obj = as_surface(surfaces)->owner;
    object_add_surface_head(obj, joined);
    list_add_item(&added_surfaces, joined);
    remove_combined(this, obj, surfaces, vertices);
    list_free(&surfaces);
    zv_edgelist_free(&edges);

    clear_selection();
    zv_selection_select_by_surfaces(added_surfaces);
    selected_calc_normals();
    display_message("combining done");
    display_status();
    redraw_all();
}

// ---- handlers ----

void selected_subdivide_surfaces() { add_undoable("divide surfaces", new UndoableDivideSurfaces()); }
void selected_divide_edges() { add_undoable("divide edge", new UndoableDivideEdges()); }
void selected_insert_vertex() { add_undoable("insert vertex", new UndoableInsertVertex()); }
void selected_combine_surfaces() { add_undoable("combine surfaces", new UndoableCombineSurfaces()); }

void zv_object_check_integrity(object_t *obj)
{
    printf("CHECKING OBJECT %p\n", static_cast<void *>(obj));
    std::unordered_set<const vertex_t *> own;
    for (listitem *p = obj->vertices; p; p = p->next)
        own.insert(static_cast<vertex_t *>(p->data));
    for (listitem *p = obj->surfaces; p; p = p->next) {
        printf("  SURFACE %p\n", p->data);
        for (listitem *c = as_surface(p)->corners; c; c = c->next)
            if (!own.count(as_corner(c)->vertex))
                printf("SVertex references vertex not in object\n");
    }
    printf("check finished.\n\n");
}
