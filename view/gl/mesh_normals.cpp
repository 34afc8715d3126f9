// New normals for the GL vertices of a mesh whose vertices moved: written
// where the corners that share a GL vertex still agree, or with the corners
// that part ways given GL vertices of their own.
#include "view/gl/mesh_arrays.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "view/gl/polygon_limit.h"
#include "view/gl/mesh_arrays_parts.h"
#include "view/gl/word_hash.h"

using namespace mesh_parts;

namespace {

// Calls corner(s, sv, provoking) for the corners of the triangles in the
// order mesh_build_arrays gave them, each triangle's provoking corner last.
// False where the triangles did not come from the surfaces alone (a polygon
// went through the tessellator) or where `corner` refuses one.
template <class Corner>
bool each_triangle_corner(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                          Corner corner)
{
    size_t at = 0;  // in the rings
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        if (at + (size_t)s->numvert > rings.size())
            return false;
        const uint32_t *ring = rings.data() + at;
        at += s->numvert;
        if (s->numvert == 0 || polygon_too_long(s) || !all_known(ring, s->numvert) ||
            surface_type(s) == SURFACE_CLOSED_LINE || surface_type(s) == SURFACE_LINE || s->numvert < 3)
            continue;
        if (s->numvert > 4 || (s->numvert == 4 && triangulate_quads))
            return false;
        const svertex_t *sv[4];
        int n = 0;
        for (listitem *c = s->corners; c && n < 4; c = c->next)
            sv[n++] = corner_of(c);
        if (n < 3)
            return false;
        const int *order = corner_order(n);
        for (int i = 0; i < (n == 3 ? 3 : 6); i++)
            if (!corner(s, sv[order[i]], i % 3 == 2))
                return false;
    }
    return true;
}

// Every GL vertex takes its vertex's place; false where one names no vertex.
bool take_places(float *corners, const scratch_vector<uint32_t> &corner_vertex, const std::vector<float> &positions)
{
    for (size_t k = 0; k < corner_vertex.size(); k++) {
        const size_t v = corner_vertex[k];
        if (3 * v + 2 >= positions.size())
            return false;
        memcpy(&corners[8 * k], &positions[3 * v], 3 * sizeof(float));
    }
    return true;
}

const point3_t &shown_normal(const surface_t *s, const svertex_t *sv)
{
    return (s->flags & SURF_SHADED) ? sv->normal : s->normal;
}

bool same_normal(const float *c, const point3_t &n)
{
    return float_bits(c[3]) == float_bits(n.x) && float_bits(c[4]) == float_bits(n.y) &&
           float_bits(c[5]) == float_bits(n.z);
}

}  // namespace

bool mesh_renormal(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                   const std::vector<float> &positions, scratch_vector<uint32_t> *triangles, scratch_vector<float> *corners,
                   scratch_vector<uint32_t> *corner_vertex)
{
    const size_t gl_vertices = corner_vertex->size();
    if (corners->size() != 8 * gl_vertices || !take_places(corners->data(), *corner_vertex, positions))
        return false;
    std::vector<uint8_t> given(gl_vertices, 0);  // a GL vertex whose normal a corner has set
    size_t next = 0;                             // in the triangles
    auto corner = [&](const surface_t *s, const svertex_t *sv, bool provoking) {
        if (next >= triangles->size() || (*triangles)[next] >= given.size())
            return false;
        uint32_t &k = (*triangles)[next++];
        if (!(s->flags & SURF_SHADED) && !provoking)
            return true;
        const point3_t &n = shown_normal(s, sv);
        float *c = &(*corners)[8 * (size_t)k];
        if (given[k] && !same_normal(c, n)) {
            const float copy[8] = {c[0], c[1], c[2], n.x, n.y, n.z, c[6], c[7]};
            corners->insert(corners->end(), copy, copy + 8);
            corner_vertex->push_back((*corner_vertex)[k]);
            k = (uint32_t)given.size();
            given.push_back(1);
            return true;
        }
        c[3] = n.x, c[4] = n.y, c[5] = n.z;
        given[k] = 1;
        return true;
    };
    return each_triangle_corner(obj, triangulate_quads, rings, corner) && next == triangles->size();
}

bool mesh_renormal_in_place(const object_t *obj, bool triangulate_quads, const scratch_vector<uint32_t> &rings,
                            const std::vector<float> &positions, const uint32_t *triangles, size_t triangle_count,
                            float *corners, const scratch_vector<uint32_t> &corner_vertex)
{
    if (!take_places(corners, corner_vertex, positions))
        return false;
    std::vector<uint8_t> given(corner_vertex.size(), 0);
    size_t next = 0;
    auto corner = [&](const surface_t *s, const svertex_t *sv, bool provoking) {
        if (next >= triangle_count || triangles[next] >= given.size())
            return false;
        const uint32_t k = triangles[next++];
        if (!(s->flags & SURF_SHADED) && !provoking)
            return true;
        const point3_t &n = shown_normal(s, sv);
        float *c = &corners[8 * (size_t)k];
        if (given[k] && !same_normal(c, n))
            return false;  // corners part ways: they need GL vertices of their own
        c[3] = n.x, c[4] = n.y, c[5] = n.z;
        given[k] = 1;
        return true;
    };
    return each_triangle_corner(obj, triangulate_quads, rings, corner) && next == triangle_count;
}

