// Extrusion of the whole selected surfaces: walls along every edge that no
// other extruded surface shares, moved caps, and optionally the extruded
// surfaces taken away. Shared edges and reused vertices are found through
// hashes, so the cost is linear in the surfaces and the objects touched.
#include "ops/extrude.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>
#include <unordered_set>

#include "core/edges.h"
#include "core/hooks.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/surface.h"
#include "core/vertex.h"
#include "core/vertex_map.h"
#include "core/prefs.h"
#include "ops/command_numbers.h"

namespace {

surface_t *as_surface(const listitem *p) { return static_cast<surface_t *>(p->data); }

// Calls fn(a, b) for each corner pair of s that is an edge where surfaces
// meet (a line has no closing edge).
template <class Fn>
void each_corner_edge(surface_t *s, Fn fn)
{
    if (!s->corners || !s->corners->next)
        return;
    listitem *c = s->corners;
    for (; c->next; c = c->next)
        fn(static_cast<svertex_t *>(c->data), static_cast<svertex_t *>(c->next->data));
    if (surface_is_closed_ring(s))
        fn(static_cast<svertex_t *>(c->data), static_cast<svertex_t *>(s->corners->data));
}

// The unordered corner pairs of the surfaces where they meet, and how many
// distinct surfaces of the list have each; and, from one walk over the
// table, the surfaces with an edge no other surface of the list has. Only
// those surfaces need their edges looked up again: inside a mesh every edge
// is shared.
class shared_edges {
public:
    // Sized once for half the corners: two surfaces share most edges of a
    // mesh, so that is room for the edges to come, and the table grows once
    // where fewer are shared. Room for every corner would make it twice as
    // big, all of it touched to be emptied.
    explicit shared_edges(listitem *surfaces) : uses_(corner_count(surfaces) / 2)
    {
        for (listitem *p = surfaces; p; p = p->next) {
            surface_t *s = as_surface(p);
            each_corner_edge(s, [&](svertex_t *a, svertex_t *b) {
                bool added = false;
                use *u = uses_.insert(a->vertex, b->vertex, use{}, &added);
                if (u->last != s) {
                    u->last = s;
                    u->count++;
                }
            });
        }
        uses_.each([&](const vertex_pair &, const use &u) {
            if (u.count == 1)
                bordered_.insert(u.last);
        });
    }
    bool shared(const vertex_t *a, const vertex_t *b)
    {
        use *u = uses_.find(a, b);
        return u && u->count > 1;
    }
    // True when an edge of s is no other surface's.
    bool bordered(const surface_t *s) const { return bordered_.contains(s); }
    // True when some edge is only one surface's.
    bool has_outline() const { return bordered_.size() > 0; }

private:
    static size_t corner_count(listitem *surfaces)
    {
        size_t n = 0;
        for (listitem *p = surfaces; p; p = p->next)
            n += as_surface(p)->numvert;
        return n;
    }

    struct use {
        const surface_t *last = nullptr;
        int count = 0;
    };
    vertex_pair_table<use> uses_;
    pointer_set bordered_;
};

// Where row i of `segments` puts a point of the wall that starts at v; the
// last row (and so the cap) is v moved by the whole vector.
point3_t row_point(const vertex_t *v, const point3_t *vector, int segments, int i)
{
    const point3_t per = {vector->x / segments, vector->y / segments, vector->z / segments};
    const point3_t step = i == segments ? *vector : point3_t{per.x * i, per.y * i, per.z * i};
    return point3_t{v->x + step.x, v->y + step.y, v->z + step.z};
}

// The vertex maps of the objects an extrusion adds to, each holding only the
// object's vertices at a point a wall row or a cap of the extruded surfaces
// can fall on (the first in list order at each), and the vertices the
// extrusion makes. Those are the only points it looks up, so it finds what a
// map of every vertex would find, at the cost of one walk that compares
// positions against a box where a map of every vertex would hash and insert
// each one.
class extruded_vertex_maps {
public:
    extruded_vertex_maps(listitem *surfaces, const point3_t *vector, int segments)
        : surfaces_(surfaces), vector_(*vector), segments_(segments)
    {
    }
    vertex_map *of(object_t *obj)
    {
        auto it = maps_.find(obj);
        if (it == maps_.end())
            it = maps_.emplace(obj, build(obj)).first;
        return &it->second;
    }
    // How many of the objects' vertices went into the maps.
    size_t indexed() const { return indexed_; }

private:
    vertex_map build(object_t *obj) const
    {
        // The points, each as a vertex record that only carries a position
        // for the map of wanted points; none is ever followed.
        std::vector<vertex_t> points;
        for (listitem *p = surfaces_; p; p = p->next) {
            surface_t *s = as_surface(p);
            if (s->owner != obj)
                continue;
            for (listitem *c = s->corners; c; c = c->next) {
                const vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                for (int i = 1; i <= segments_; i++) {
                    const point3_t at = row_point(v, &vector_, segments_, i);
                    vertex_t point{};
                    point.x = at.x, point.y = at.y, point.z = at.z;
                    points.push_back(point);
                }
            }
        }
        vertex_map found;
        if (points.empty())
            return found;
        vertex_map wanted;
        wanted.reserve(points.size());
        point3_t max = {-INFINITY, -INFINITY, -INFINITY}, min = {INFINITY, INFINITY, INFINITY};
        for (vertex_t &point : points) {
            wanted.add_tail(&point);
            max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
            min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
        }
        // A point with a NaN coordinate is never found, so the box leaves it
        // out (std::max and std::min keep their first argument against it).
        for (listitem *p = obj->vertices; p; p = p->next) {
            vertex_t *v = static_cast<vertex_t *>(p->data);
            if (!(v->x >= min.x && v->x <= max.x && v->y >= min.y && v->y <= max.y && v->z >= min.z && v->z <= max.z))
                continue;
            if (wanted.find(point3_t{v->x, v->y, v->z})) {
                found.add_tail(v);
                indexed_++;
            }
        }
        return found;
    }

    listitem *surfaces_;
    point3_t vector_;
    int segments_;
    mutable size_t indexed_ = 0;
    std::unordered_map<object_t *, vertex_map> maps_;
};

surface_t *new_surface_like(const surface_t *s)
{
    surface_t *copy = new_surface();
    surface_copy_look(s, copy);
    return copy;
}

}  // namespace

// ---- walls and caps ----

void extrude_edge_wall(object_t *obj, surface_t *s, svertex_t *a, svertex_t *b,
                       const point3_t *vector, int segments, listitem **added_surfaces,
                       listitem **added_vertices, vertex_map *map)
{
    const bool flip = prefs.extrude_flip_cap;
    vertex_t *previous_a = a->vertex, *previous_b = b->vertex;
    for (int i = 1; i <= segments; i++) {
        vertex_t *ends[2] = {nullptr, nullptr};
        const vertex_t *from[2] = {a->vertex, b->vertex};
        for (int k = 0; k < 2; k++) {
            const point3_t at = row_point(from[k], vector, segments, i);
            int created = 0;
            ends[k] = map ? object_add_new_vertex_reuse_status_map(obj, &at, &created, map)
                          : object_add_new_vertex_reuse_status(obj, &at, &created);
            if (created)
                list_add_item(added_vertices, ends[k]);
        }
        surface_t *wall = new_surface_like(s);
        surface_set_type(wall, SURFACE_POLYGON);
        if (flip)
            surface_add_quad_refs(wall, previous_a, ends[0], ends[1], previous_b);
        else
            surface_add_quad_refs(wall, previous_a, previous_b, ends[1], ends[0]);
        object_add_surface_head(obj, wall);
        list_add_item_head(added_surfaces, wall);
        previous_a = ends[0];
        previous_b = ends[1];
    }
}

// The walls of the list: the appends to *added_vertices go through a kept
// tail, so that no append walks the list.
template <class Maps>
static int surfacelist_sides(listitem *surfaces, shared_edges &shared, const point3_t *vector,
                             int segments, listitem **objects, listitem **added_surfaces,
                             listitem **added_vertices, Maps &maps)
{
    std::unordered_set<object_t *> listed;
    for (listitem *p = *objects; p; p = p->next)
        listed.insert(static_cast<object_t *>(p->data));
    listitem *new_vertices = nullptr, *new_tail = nullptr;
    int walled = 0;
    for (listitem *p = surfaces; p; p = p->next) {
        surface_t *s = as_surface(p);
        object_t *obj = s->owner;
        if (!obj)
            continue;
        if (listed.insert(obj).second)
            list_add_item(objects, obj);
        if (!shared.bordered(s))
            continue;
        vertex_map *map = maps.of(obj);
        each_corner_edge(s, [&](svertex_t *a, svertex_t *b) {
            if (shared.shared(a->vertex, b->vertex))
                return;
            listitem *made = nullptr;
            extrude_edge_wall(obj, s, a, b, vector, segments, added_surfaces, &made, map);
            for (listitem *q = made; q; q = q->next)
                new_tail = list_add_item_fast(&new_vertices, new_tail, q->data);
            list_free(&made);
            walled++;
        });
    }
    list_append_list(added_vertices, new_vertices);
    return walled;
}

int extrude_surfacelist_sides(listitem *surfaces, const point3_t *vector, int segments,
                              listitem **objects, listitem **added_surfaces,
                              listitem **added_vertices)
{
    shared_edges shared(surfaces);
    object_vertex_maps maps;
    return surfacelist_sides(surfaces, shared, vector, segments, objects, added_surfaces, added_vertices,
                             maps);
}

// The caps, with the vertex maps the walls kept up to date.
template <class Maps>
static listitem *cap_end(listitem *surfaces, const point3_t *vector, int flip, listitem **added_vertices,
                         Maps &maps)
{
    std::unordered_map<object_t *, listitem *> vertex_tails;
    listitem *created = nullptr, *created_tail = nullptr;
    listitem *caps = nullptr;
    moved_vertices moved;
    for (listitem *p = surfaces; p; p = p->next) {
        surface_t *s = as_surface(p);
        object_t *obj = s->owner;
        if (!obj)
            continue;
        surface_t *cap = surface_clone_translate_track_map(s, obj, vector, flip, &created, maps.of(obj),
                                                           &vertex_tails[obj], &created_tail, &moved);
        object_add_surface_head(obj, cap);
        list_add_item_head(&caps, cap);
    }
    list_append_list(added_vertices, created);
    return caps;
}

listitem *extrude_cap_end(listitem *surfaces, const point3_t *vector, int flip,
                          listitem **added_vertices)
{
    object_vertex_maps maps;
    return cap_end(surfaces, vector, flip, added_vertices, maps);
}

// ---- the extrusion ----

size_t extrude_vertices_indexed = 0;

void UndoableExtrude::execute()
{
    listitem *whole = zv_selection_get_whole_surfaces_all();
    if (!whole) {
        message_dialog("Extrude: no WHOLE surfaces selected.");
        abort();
        find_bounding_box();
        redraw_all();
        return;
    }
    const int segments = prefs.extrude_num;
    if (segments < 1) {
        message_dialog("Extrude: the number of segments (extrude_num) is %d - set it to 1 or more.",
                       segments);
        abort();
        list_free(&whole);
        return;
    }
    listitem *objects = nullptr;
    extruded_vertex_maps maps(whole, &vector, segments);
    {
        // The edge table goes once the walls are made: on a big model its
        // memory is then at hand for the tables of the caps.
        shared_edges shared(whole);
        if (!shared.has_outline()) {
            message_dialog("Extrude failed: There are no external surface edges.");
            list_free(&whole);
            find_bounding_box();
            redraw_all();
            abort();
            return;
        }
        record_selection();
        surfacelist_sides(whole, shared, &vector, segments, &objects, &added_surfaces, &added_vertices, maps);
    }

    listitem *caps = nullptr;
    if (prefs.extrude_cap_end)
        caps = cap_end(whole, &vector, prefs.extrude_flip_cap, &added_vertices, maps);

    if (prefs.extrude_delete_original) {
        // Corner references from every surface of the objects touched, walls
        // and caps included: a vertex only the extruded surface used goes.
        std::unordered_map<vertex_t *, int> uses;
        for (listitem *o = objects; o; o = o->next)
            for (listitem *p = static_cast<object_t *>(o->data)->surfaces; p; p = p->next)
                for (listitem *c = as_surface(p)->corners; c; c = c->next)
                    uses[static_cast<svertex_t *>(c->data)->vertex]++;
        listitem *surfaces_tail = nullptr, *vertices_tail = nullptr;
        for (listitem *p = whole; p; p = p->next) {
            surface_t *s = as_surface(p);
            surfaces_tail = list_add_item_fast(&removed_surfaces, surfaces_tail, s);
            for (listitem *c = s->corners; c; c = c->next) {
                vertex_t *v = static_cast<svertex_t *>(c->data)->vertex;
                if (--uses[v] == 0)
                    vertices_tail = list_add_item_fast(&removed_vertices, vertices_tail, v);
            }
        }
        surfacelist_remove(removed_surfaces);
        vertexlist_remove(removed_vertices);
    }

    clear_selection();
    zv_selection_select_by_surfaces(caps);
    list_append_list(&added_surfaces, caps);
    refresh_normals();
    if (prefs.recalc_normals)
        for (listitem *o = objects; o; o = o->next)
            zv_object_refresh_subdivision(static_cast<object_t *>(o->data));
    list_free(&objects);
    list_free(&whole);
    extrude_vertices_indexed = maps.indexed();
    redraw_all();
    display_message("extrude done.");
    display_status();
}

void selected_extrude_dist(float x, float y, float z)
{
    if (!command_numbers_finite("extrude", {{"x", x}, {"y", y}, {"z", z}}))
        return;
    display_message("extruding...");
    add_undoable("extrude", new UndoableExtrude(point3_t{x, y, z}));
}

void extrude_selected(const point3_t *from, const point3_t *to)
{
    selected_extrude_dist(to->x - from->x, to->y - from->y, to->z - from->z);
}
