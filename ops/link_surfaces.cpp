// The surfaces of a sweep: copies of a ring of surfaces over the next ring of
// vertices, and the links between two rings. Ring places are found through
// one table per ring, so each costs the size of its rings.
#include "ops/link_surfaces.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "core/surface.h"

namespace {

vertex_t *as_vertex(listitem *p) { return static_cast<vertex_t *>(p->data); }

bool same_position(const vertex_t *a, const vertex_t *b) { return a->x == b->x && a->y == b->y && a->z == b->z; }

std::vector<vertex_t *> to_vector(listitem *vertices)
{
    std::vector<vertex_t *> out;
    for (listitem *p = vertices; p; p = p->next)
        out.push_back(as_vertex(p));
    return out;
}

// The place of each vertex in a list (its first place).
std::unordered_map<const vertex_t *, size_t> places_of(listitem *vertices)
{
    std::unordered_map<const vertex_t *, size_t> place;
    size_t i = 0;
    for (listitem *p = vertices; p; p = p->next, i++)
        place.emplace(as_vertex(p), i);
    return place;
}

// The corner places of a surface in the list its vertices come from.
template <class Fn>
void each_corner_place(const surface_t *s, const std::unordered_map<const vertex_t *, size_t> &place,
                       Fn fn)
{
    for (listitem *c = s->corners; c; c = c->next) {
        auto it = place.find(static_cast<svertex_t *>(c->data)->vertex);
        if (it != place.end())
            fn(it->second);
    }
}

}  // namespace

listitem *copy_surfacelist(listitem *surfaces, listitem *vertices, listitem *new_vertices)
{
    const auto place = places_of(vertices);
    const std::vector<vertex_t *> ring = to_vector(new_vertices);
    listitem *out = nullptr;
    for (listitem *p = surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        surface_t *copy = new_surface();
        surface_copy_properties(s, copy);
        copy->source = nullptr;
        each_corner_place(s, place, [&](size_t i) {
            if (i < ring.size())
                surface_add_vertex(copy, ring[i], 0.0f, 0.0f);
        });
        list_add_item_head(&out, copy);
    }
    return out;
}

listitem *create_link_surfaces(listitem *surfaces, listitem *vertices, listitem *new_vertices)
{
    const auto place = places_of(vertices);
    const std::vector<vertex_t *> old_ring = to_vector(vertices);
    const std::vector<vertex_t *> new_ring = to_vector(new_vertices);
    listitem *out = nullptr;
    std::vector<size_t> corners;
    for (listitem *p = surfaces; p; p = p->next) {
        const surface_t *s = static_cast<surface_t *>(p->data);
        corners.clear();
        each_corner_place(s, place, [&](size_t i) {
            if (i < new_ring.size())
                corners.push_back(i);
        });
        const size_t n = corners.size();
        if (n < 2)
            continue;
        const size_t edges = surface_get_type(s) == SURFACE_LINE ? n - 1 : n;
        for (size_t j = 0; j < edges; j++) {
            vertex_t *a = old_ring[corners[j]], *b = old_ring[corners[(j + 1) % n]];
            vertex_t *a2 = new_ring[corners[j]], *b2 = new_ring[corners[(j + 1) % n]];
            surface_t *link = new_surface();
            surface_set_col(link, s->material);
            surface_add_vertex(link, b, 0.0f, 0.0f);
            if (!same_position(b2, b))
                surface_add_vertex(link, b2, 0.0f, 0.0f);
            surface_add_vertex(link, a2, 0.0f, 0.0f);
            if (!same_position(a, a2))
                surface_add_vertex(link, a, 0.0f, 0.0f);
            list_add_item_head(&out, link);
        }
    }
    return out;
}
