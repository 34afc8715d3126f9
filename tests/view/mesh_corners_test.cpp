// The GL vertices of an object's triangles when its vertices carry many
// texture coordinates or normals each: the same GL vertices, in the same
// order, as the rule taken literally gives them, and work that follows the
// corners however many a vertex holds.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "view/gl/mesh_arrays.h"

namespace {

uint32_t bits_of(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

// An object of `count` points, deleted with the test; its vertices in list
// order.
struct points_object {
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<vertex_t *> vertices;
    points_object(int count, bool textured)
    {
        listitem *tail = nullptr;
        for (int i = 0; i < count; i++) {
            point3_t p = {(float)i, (float)(i * i % 5), 0.5f};
            vertices.push_back(object_add_new_vertex_tail(obj, &p, &tail));
        }
        obj->has_texture = textured;
        obj->texture_repeat_x = 2, obj->texture_repeat_y = 0.5f;
        obj->texture_offset_x = 0.25f, obj->texture_offset_y = -1;
    }
    ~points_object() { object_delete(obj); }
    points_object(const points_object &) = delete;
    points_object &operator=(const points_object &) = delete;
};

// The GL vertices of an object of triangles as the rule gives them: a
// corner takes the newest GL vertex of its vertex with its place in the
// texture and, where its normal shows (smooth, or the provoking last corner
// of a flat triangle), its normal; else a new one. Every GL vertex made so
// far is looked at, newest first.
struct literal_corners {
    std::vector<std::array<uint32_t, 8>> corners;  // the bits of x, y, z, normal, u, v
    std::vector<uint32_t> corner_vertex, triangles;
};

literal_corners literal_of(const points_object &made)
{
    const object_t *obj = made.obj;
    const std::vector<vertex_t *> &listed = made.vertices;
    literal_corners out;
    for (listitem *l = obj->surfaces; l; l = l->next) {
        const surface_t *s = static_cast<surface_t *>(l->data);
        const bool smooth = (s->flags & SURF_SHADED) != 0;
        int i = 0;
        for (const listitem *c = s->corners; c; c = c->next, i++) {
            const svertex_t *sv = static_cast<svertex_t *>(c->data);
            uint32_t number = 0;
            while (listed[number] != sv->vertex)
                number++;
            const point3_t n = smooth ? sv->normal : s->normal;
            const float u = obj->has_texture ? sv->u * obj->texture_repeat_x + obj->texture_offset_x : 0;
            const float v = obj->has_texture ? sv->v * obj->texture_repeat_y + obj->texture_offset_y : 0;
            const std::array<uint32_t, 8> want = {bits_of(sv->vertex->x), bits_of(sv->vertex->y),
                                                  bits_of(sv->vertex->z), bits_of(n.x),
                                                  bits_of(n.y),           bits_of(n.z),
                                                  bits_of(u),             bits_of(v)};
            const bool any_normal = !smooth && i != 2;
            uint32_t found = (uint32_t)out.corners.size();
            for (size_t k = out.corners.size(); k-- > 0;) {
                const std::array<uint32_t, 8> &had = out.corners[k];
                if (out.corner_vertex[k] == number && had[6] == want[6] && had[7] == want[7] &&
                    (any_normal || (had[3] == want[3] && had[4] == want[4] && had[5] == want[5]))) {
                    found = (uint32_t)k;
                    break;
                }
            }
            if (found == out.corners.size()) {
                out.corners.push_back(want);
                out.corner_vertex.push_back(number);
            }
            out.triangles.push_back(found);
        }
    }
    return out;
}

// Triangles on a few vertices, each corner with one of `places` texture
// coordinates and one of `normals` normals, flat or smooth by chance.
void add_triangles(const points_object &made, int triangles, int places, int normals, std::mt19937 &random)
{
    const std::vector<vertex_t *> &vs = made.vertices;
    listitem *tail = nullptr;
    auto normal = [&]() {
        const int k = (int)(random() % (unsigned)normals);
        return point3_t{(float)(k / 2), 1, k % 2 ? -0.0f : 0.0f};  // -0 and 0: two normals
    };
    for (int t = 0; t < triangles; t++) {
        surface_t *s = new_surface();
        for (int c = 0; c < 3; c++) {
            const int place = (int)(random() % (unsigned)places);
            svertex_t *sv = surface_add_vertex(s, vs[random() % vs.size()], (float)place * 0.125f, (float)(place % 3));
            sv->normal = normal();
        }
        s->normal = normal();
        s->flags = (uint8_t)(SURFACE_POLYGON | (random() % 2 ? SURF_SHADED : 0));
        object_add_surface_tail(made.obj, s, &tail);
    }
}

}  // namespace

// Vertices with a few GL vertices each, and vertices with hundreds (where
// a walk of them all would be slow): the GL vertices and the triangles'
// corners are the ones the literal rule gives, to the bit.
TEST(MeshCorners, GlVerticesAreThoseTheRuleGivesHoweverManyAVertexHolds)
{
    const struct {
        int vertices, triangles, places, normals;
        bool textured;
    } cases[] = {
        {6, 400, 2, 2, true},       // a few GL vertices a vertex
        {3, 3000, 40, 3, true},     // many, with places and normals met again
        {4, 3000, 3000, 1, true},   // nearly every corner a place of its own
        {3, 2000, 7, 40, false},    // untextured: the normals alone tell them apart
        {2, 1500, 5, 2, true},      // places met again in either normal
    };
    std::mt19937 random(51);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, " << c.triangles << " triangles, " << c.places
                                        << " places, " << c.normals << " normals");
        points_object made(c.vertices, c.textured);
        add_triangles(made, c.triangles, c.places, c.normals, random);
        const literal_corners want = literal_of(made);
        mesh_arrays a;
        mesh_build_arrays(made.obj, false, &a);
        std::vector<std::array<uint32_t, 8>> got(a.corners.size() / 8);
        for (size_t k = 0; k < got.size(); k++)
            for (int i = 0; i < 8; i++)
                got[k][(size_t)i] = bits_of(a.corners[8 * k + (size_t)i]);
        EXPECT_EQ(got, want.corners);
        EXPECT_EQ(std::vector<uint32_t>(a.corner_vertex.begin(), a.corner_vertex.end()), want.corner_vertex);
        EXPECT_EQ(std::vector<uint32_t>(a.triangles.begin(), a.triangles.end()), want.triangles);
    }
}

// A file may give three vertices a hundred thousand triangles, every corner
// with a texture coordinate of its own: the work per triangle stays the
// same from a thousand triangles to a hundred thousand, and every corner
// gets its own GL vertex, in order.
TEST(MeshCorners, TrianglesOnThreeVerticesWithTheirOwnTextureCoordinatesCostTheSamePerTriangle)
{
    double per_triangle[3] = {0, 0, 0};
    const int counts[3] = {1000, 10000, 100000};
    for (int k = 0; k < 3; k++) {
        points_object made(3, true);
        const std::vector<vertex_t *> &vs = made.vertices;
        listitem *tail = nullptr;
        for (int i = 0; i < counts[k]; i++) {
            surface_t *s = new_surface();
            for (int c = 0; c < 3; c++)
                surface_add_vertex(s, vs[(size_t)c], (float)i, (float)c);
            s->flags = (uint8_t)(SURFACE_POLYGON | (i % 2 ? SURF_SHADED : 0));
            object_add_surface_tail(made.obj, s, &tail);
        }
        const unsigned long before = mesh_corner_steps;
        mesh_arrays a;
        mesh_build_arrays(made.obj, false, &a);
        per_triangle[k] = (double)(mesh_corner_steps - before) / counts[k];
        ASSERT_EQ(a.triangles.size(), 3 * (size_t)counts[k]);
        ASSERT_EQ(a.corner_vertex.size(), 3 * (size_t)counts[k]);
        for (size_t i = 0; i < a.triangles.size(); i++)
            ASSERT_EQ(a.triangles[i], (uint32_t)i);
    }
    EXPECT_GT(per_triangle[0], 0);
    EXPECT_LE(per_triangle[1], per_triangle[0] * 1.05) << "10^4 triangles against 10^3";
    EXPECT_LE(per_triangle[2], per_triangle[0] * 1.05) << "10^5 triangles against 10^3";
}
