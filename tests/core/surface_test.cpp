// Vertices, corners and surfaces: records, flag bits, corner operations,
// cloning with vertex reuse and the operations on lists of surfaces.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/material.h"
#include "core/vertex_map.h"
#include "surface_fixtures.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Every test starts from the model fixture's fresh world; tests that leave allocations alive on
// purpose raise or lower allocations_at_start to match.
class SurfaceTest : public ModelTest {};

// ---- records ----

TEST_F(SurfaceTest, NewRecordsStartWithTheirDefaults)
{
    // A loose vertex that belongs to no object, so its owner is null and every scratch field
    // (flags, bone, selection order) starts at zero.
    vertex_t *v = new_vertex_set(1, 2, 3);
    EXPECT_EQ(v->x, 1);
    EXPECT_EQ(v->z, 3);
    EXPECT_EQ(v->flags, 0);
    EXPECT_EQ(v->owner, nullptr);
    EXPECT_EQ(v->bone, 0);
    EXPECT_EQ(v->selection_order, 0);

    // A corner's normal starts at (0,1,0), not at zero, while u and v take the values given.
    svertex_t *sv = new_svertex(v, 0.25f, 0.5f);
    EXPECT_EQ(sv->vertex, v);
    EXPECT_EQ(sv->u, 0.25f);
    EXPECT_EQ(sv->v, 0.5f);
    EXPECT_EQ(sv->normal.x, 0);
    EXPECT_EQ(sv->normal.y, 1);
    EXPECT_EQ(sv->normal.z, 0);

    // A new surface has no corners, material 1, and only the two-sided bit set.
    surface_t *s = new_surface();
    EXPECT_EQ(s->numvert, 0);
    EXPECT_EQ(s->material, 1);
    EXPECT_EQ(s->flags, SURF_TWOSIDED);
    // Two-sided alone reads as 0x20 in the public word, the same bit the flag-word table below
    // uses.
    EXPECT_EQ(zv_surface_get_flags(s), 0x20);
    EXPECT_EQ(s->owner, nullptr);
    EXPECT_EQ(s->source, nullptr);

    // All three records are loose and in no list, so each must be released by hand.
    surface_free(s);
    svertex_free(sv);
    vertex_free(v);
}

TEST_F(SurfaceTest, VertexCloneCopiesEveryField)
{
    poly_model m;
    // The vertex comes from an object, so it has a non-null owner that the clone must carry over.
    m.build({{1, 2, 3}});
    vertex_t *v = m.v[0];
    v->flags = VERTEX_SELECTED;
    v->index = 42;
    vertex_set_bone(v, 7);
    v->selection_order = 9;
    // The clone keeps owner and index as they are and does not reset them, yet it is not added to
    // the object's vertex list.
    vertex_t *c = vertex_clone(v);
    EXPECT_NE(c, v);
    EXPECT_EQ(c->x, 1);
    EXPECT_EQ(c->y, 2);
    EXPECT_EQ(c->z, 3);
    EXPECT_EQ(c->flags, VERTEX_SELECTED);
    EXPECT_EQ(c->owner, m.obj);
    EXPECT_EQ(c->index, 42);
    EXPECT_EQ(vertex_get_bone(c), 7);
    EXPECT_EQ(c->selection_order, 9);
    // Only the clone is released here; the original stays in the model's object and goes with the
    // world.
    vertex_free(c);
}

TEST_F(SurfaceTest, VertexSetPointAndSwapYz)
{
    vertex_t *v = new_vertex();
    point3_t p{4, 5, 6};
    vertex_set_point(v, &p);
    // The call treats the vertex's leading x, y, z as a point3_t, so y and z trade places: (4,5,6)
    // becomes (4,6,5).
    point_swap_yz(reinterpret_cast<point3_t *>(v));
    EXPECT_EQ(v->x, 4);
    EXPECT_EQ(v->y, 6);
    EXPECT_EQ(v->z, 5);
    vertex_free(v);
}

TEST_F(SurfaceTest, VertexDeleteGoesThroughItsOwner)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}});
    m.face({0, 1, 2});
    vertex_t *loose = new_vertex();
    // A vertex without an owner is left alone and answers 0; it stays allocated, so the test
    // releases it.
    EXPECT_EQ(vertex_delete(loose), 0);  // no owner: nothing to do
    vertex_free(loose);

    // Deleting through the owner drops the vertex from the object (4 vertices become 3) and
    // removes its corner from the face, so v1 and v2 stay in their order.
    EXPECT_EQ(vertex_delete(m.v[0]), 1);
    EXPECT_EQ(m.obj->numvert, 3);
    EXPECT_EQ(corner_vertices(static_cast<surface_t *>(m.obj->surfaces->data)),
              (std::vector<vertex_t *>{m.v[1], m.v[2]}));
}

TEST_F(SurfaceTest, VertexFreeReportsARefusedRelease)
{
    int saved = debugmem;
    // Output is captured before the checking allocator is switched on, so its complaint about the
    // second release can be read back.
    CaptureStdout();
    debugmem = 1;
    vertex_t *v = new_vertex();
    vertex_free(v);
    vertex_free(v);  // the second release is refused by the checking allocator
    // The flag is restored before anything else runs, so later tests use the normal allocator.
    debugmem = saved;
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("freeing bad vertex in vertex_free 0\n"), std::string::npos) << out;
    // The refused release still lowered the count.
    allocations_at_start--;
}

TEST_F(SurfaceTest, VertexListFreeReleasesVerticesAndCells)
{
    int before = get_total_allocations();
    listitem *list = nullptr;
    for (int i = 0; i < 5; i++)
        list_add_item(&list, new_vertex_set((float)i, 0, 0));
    zv_vertexlist_free(&list);
    // The head is cleared through the pointer, and the total returns to its value from before the
    // five vertices were made.
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(get_total_allocations(), before);
}

// ---- the flag byte and the public flag word ----

struct flag_case {
    int word;        // given to zv_surface_set_flags
    int type;        // stored type
    int shaded;      // stored bits
    int twosided;
    // This can differ from word, because only three type bits, the shaded bit and the two-sided
    // bit survive the round trip.
    int word_back;   // what zv_surface_get_flags answers afterwards
};

TEST_F(SurfaceTest, PublicFlagWordConvertsToAndFromTheStoredByte)
{
    // Worked case 0x3F: the low three bits give type 7, bit 3 is dropped, 0x10 gives shaded and
    // 0x20 gives two-sided, so the word reads back as 0x37.
    const flag_case cases[] = {
        {0x31, 1, 1, 1, 0x31},
        {0x0A, 2, 0, 0, 0x02},  // bit 3 of the type is dropped
        {0x00, 0, 0, 0, 0x00},
        {0x10, 0, 1, 0, 0x10},
        {0x20, 0, 0, 1, 0x20},
        {0x27, 7, 0, 1, 0x27},
        {0x3F, 7, 1, 1, 0x37},
        {0xC0 | 0x12, 2, 1, 0, 0x12},  // bits above the word are ignored
    };
    for (const flag_case &c : cases) {
        SCOPED_TRACE(c.word);
        surface_t *s = new_surface();
        // Selection and mark are set first so that each case can check the word setter leaves them
        // as they were.
        s->flags |= SURF_SELECTED | SURF_MARK;
        zv_surface_set_flags(s, c.word);
        EXPECT_EQ(surface_get_type(s), c.type);
        EXPECT_EQ(surface_get_shading(s), c.shaded);
        EXPECT_EQ(surface_get_twosided(s), c.twosided);
        EXPECT_EQ(s->flags & (SURF_SELECTED | SURF_MARK), SURF_SELECTED | SURF_MARK)
            << "selection and mark are not part of the word";
        EXPECT_EQ(s->flags & 0x80, 0);
        EXPECT_EQ(zv_surface_get_flags(s), c.word_back);
        surface_free(s);
    }
}

TEST_F(SurfaceTest, AttributeSettersTouchOnlyTheirBits)
{
    surface_t *s = new_surface();
    // 0x0D masked to three bits is 5.
    surface_set_type(s, 0x0D);  // masked to three bits
    EXPECT_EQ(surface_get_type(s), 5);
    surface_set_shading(s, 1);
    // The exact flag value shows that shading adds only SURF_SHADED and that the two-sided bit
    // from new_surface remains.
    EXPECT_EQ(s->flags, 5 | SURF_SHADED | SURF_TWOSIDED);
    // Only bit 0 of the argument counts: 2 turns two-sided off and 3 turns it on.
    surface_set_twosided(s, 2);  // bit 0 decides: off
    EXPECT_EQ(surface_get_twosided(s), 0);
    surface_set_twosided(s, 3);
    EXPECT_EQ(surface_get_twosided(s), 1);
    surface_set_shading(s, 0);
    EXPECT_EQ(s->flags, 5 | SURF_TWOSIDED);

    surface_set_col(s, 12);
    EXPECT_EQ(zv_surface_get_col(s), 12);
    point3_t n{0, 0, 1};
    zv_surface_set_normal(s, &n);
    // The getter answers the address of the surface's own normal field, so a caller reads the
    // stored value and gets no copy of it.
    EXPECT_EQ(zv_surface_get_normal(s), &s->normal);
    EXPECT_EQ(s->normal.z, 1);
    surface_free(s);
}

TEST_F(SurfaceTest, SetRgbLongPicksThePaletteEntryOfTheColour)
{
    surface_t *s = new_surface();
    int before = get_total_allocations();
    // Setting a colour can add a palette entry that outlives the surface.
    surface_set_rgb_long(s, 0x123456);
    // Only the growth caused by the palette is added to the start count, so the fixture's final
    // allocation check still holds.
    allocations_at_start += get_total_allocations() - before;  // the palette keeps its entries
    int index = zv_surface_get_col(s);
    EXPECT_EQ(index_to_rgb(index), 0x123456);
    surface_t *t = new_surface();
    surface_set_rgb_long(t, 0x123456);
    // A second surface with the same colour gets the same index, and the palette does not grow
    // again.
    EXPECT_EQ(zv_surface_get_col(t), index) << "the same colour reuses its entry";
    surface_free(s);
    surface_free(t);
}

TEST_F(SurfaceTest, SurfacePrintShowsAddressesAsPointers)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    surface_t *s = m.face({0, 1, 2});
    surface_set_type(s, 1);
    s->flags |= SURF_SELECTED;
    CaptureStdout();
    surface_print(s);
    std::string out = GetCapturedStdout();
    char expected[256];
    // The expected line is formatted with %p so that the addresses are written the same way
    // surface_print writes them.
    snprintf(expected, sizeof expected,
             "Surface %p, vertlist %p, object %p, numvert 3, type 1, selected 1, marked 0\n",
             static_cast<void *>(s), static_cast<void *>(s->corners), static_cast<void *>(m.obj));
    EXPECT_EQ(out, expected);
}

TEST_F(SurfaceTest, PrintSurfaceListsTheCornersVerticesWithTheirPositions)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0.5f, 0}, {0, 1, -2}});
    // The corners are given out of vertex order (2,0,1) to show that print_surface follows the
    // corner order.
    surface_t *s = m.face({2, 0, 1});
    CaptureStdout();
    print_surface(s);
    std::string out = GetCapturedStdout();
    std::string expected;
    char line[256];
    snprintf(line, sizeof line, "surface %p numvert 3\n", static_cast<void *>(s));
    expected += line;
    for (int i : {2, 0, 1}) {
        vertex_t *v = m.v[i];
        // %f prints six decimals, so y = 0.5 appears as 0.500000.
        snprintf(line, sizeof line, "%p  %f %f %f\n", static_cast<void *>(v), v->x, v->y, v->z);
        expected += line;
    }
    EXPECT_EQ(out, expected);
}

// ---- corners ----

TEST_F(SurfaceTest, CornersAreAddedAtEitherEnd)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *s = new_surface();
    // The vertex forms return the new corner, and the svertex forms below answer 1; together the
    // four calls leave the order 3,0,1,2.
    EXPECT_NE(surface_add_vertex(s, m.v[1], 0, 0), nullptr);
    EXPECT_NE(surface_add_vertex_head(s, m.v[0], 0, 0), nullptr);
    EXPECT_EQ(surface_add_svertex(s, new_svertex(m.v[2], 0, 0)), 1);
    EXPECT_EQ(surface_add_svertex_head(s, new_svertex(m.v[3], 0, 0)), 1);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[3], m.v[0], m.v[1], m.v[2]}));
    EXPECT_EQ(s->numvert, 4);
    surface_free(s);
}

TEST_F(SurfaceTest, AddingANullVertexIsRefused)
{
    surface_t *s = new_surface();
    CaptureStdout();
    // A null vertex is refused with a printed warning: the call returns null, and no corner or
    // list cell is made.
    svertex_t *sv = surface_add_vertex(s, nullptr, 0, 0);
    std::string out = GetCapturedStdout();
    EXPECT_EQ(sv, nullptr);
    EXPECT_EQ(s->numvert, 0);
    EXPECT_EQ(s->corners, nullptr);
    EXPECT_EQ(out, "surface_add_vertex - NULL vertex being added to surface - not good\n");
    surface_free(s);
}

TEST_F(SurfaceTest, TriAndQuadRefsCarryTheirTextureCoordinates)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *tri = new_surface();
    // Triangle corners get u = v = 0, while the quad's corners get the unit square
    // (0,0),(1,0),(1,1),(0,1) in order.
    surface_add_tri_refs(tri, m.v[0], m.v[1], m.v[2]);
    EXPECT_EQ(corner_vertices(tri), (std::vector<vertex_t *>{m.v[0], m.v[1], m.v[2]}));
    for (svertex_t *sv : list_items<svertex_t>(tri->corners)) {
        EXPECT_EQ(sv->u, 0);
        EXPECT_EQ(sv->v, 0);
    }
    surface_t *quad = new_surface();
    surface_add_quad_refs(quad, m.v[0], m.v[1], m.v[2], m.v[3]);
    EXPECT_EQ(quad->numvert, 4);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int i = 0;
    for (svertex_t *sv : list_items<svertex_t>(quad->corners)) {
        EXPECT_EQ(sv->vertex, m.v[i]);
        EXPECT_EQ(sv->u, uv[i][0]);
        EXPECT_EQ(sv->v, uv[i][1]);
        i++;
    }
    surface_free(tri);
    surface_free(quad);
}

TEST_F(SurfaceTest, ASurfaceRefusesCornersBeyondItsCountRange)
{
    vertex_t *v = new_vertex();
    surface_t *s = new_surface();
    listitem *tail = nullptr;
    // The list is filled directly, keeping its tail so that each append is constant time; nothing
    // counts these corners, so numvert is set by hand.
    for (int i = 0; i < 65535; i++)
        tail = list_add_item_fast(&s->corners, tail, new_svertex(v, 0, 0));
    s->numvert = 65535;

    CaptureStdout();
    // All four ways of adding refuse a corner past 65535, leaving the count and the list as they
    // were.
    EXPECT_EQ(surface_add_vertex(s, v, 0, 0), nullptr);
    EXPECT_EQ(surface_add_vertex_head(s, v, 0, 0), nullptr);
    svertex_t *extra = new_svertex(v, 0, 0);
    // A refused svertex is not taken into the list, so the caller still owns extra and releases
    // it.
    EXPECT_EQ(surface_add_svertex(s, extra), 0);
    EXPECT_EQ(surface_add_svertex_head(s, extra), 0);
    std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("corner not added"), std::string::npos) << out;
    EXPECT_EQ(s->numvert, 65535);
    EXPECT_EQ(list_count(s->corners), 65535);
    svertex_free(extra);

    // A whole corner list that would overflow the count is refused too.
    listitem *longer = zv_surface_clone_svlist(s);
    // The cloned 65535 corners plus this one make 65536, one more than the count allows.
    list_add_item(&longer, new_svertex(v, 0, 0));
    CaptureStdout();
    // The refused list is not installed and is not returned as an old list, so the caller still
    // owns longer.
    EXPECT_EQ(zv_surface_replace_svlist(s, longer), nullptr);
    GetCapturedStdout();
    EXPECT_EQ(s->numvert, 65535);
    zv_svlist_free(&longer);
    surface_free(s);
    vertex_free(v);
}

TEST_F(SurfaceTest, DeleteAndRemoveCornerAnswerWhetherTheCornerWasThere)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *s = m.face({0, 1, 2});
    svertex_t *first = surface_get_svertex_at(s, 0);
    svertex_t *stranger = new_svertex(m.v[0], 0, 0);

    // A corner that is not in the surface answers 0 from both calls, and the count stays at 3.
    EXPECT_EQ(surface_remove_svertex(s, stranger), 0);
    EXPECT_EQ(surface_delete_svertex(s, stranger), 0);
    EXPECT_EQ(s->numvert, 3);

    // Removing a corner unlinks it without releasing it, so its vertex is still readable until the
    // caller frees it.
    EXPECT_EQ(surface_remove_svertex(s, first), 1);  // kept alive for the caller
    EXPECT_EQ(s->numvert, 2);
    EXPECT_EQ(first->vertex, m.v[0]);
    svertex_free(first);

    // After the removal the corners are v1,v2; deleting index 1 unlinks v2's corner and also
    // releases it.
    EXPECT_EQ(surface_delete_svertex(s, surface_get_svertex_at(s, 1)), 1);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[1]}));
    EXPECT_EQ(s->numvert, 1);
    svertex_free(stranger);
}

TEST_F(SurfaceTest, RemoveVertexTakesEveryCornerOfIt)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *s = m.face({0, 1, 0, 2});
    // Face 0,1,0,2 uses vertex 0 at two corners; both go, so the answer is 2, and a second call
    // finds none.
    EXPECT_EQ(surface_remove_vertex(s, m.v[0]), 2);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[1], m.v[2]}));
    EXPECT_EQ(s->numvert, 2);
    EXPECT_EQ(surface_remove_vertex(s, m.v[0]), 0);
}

TEST_F(SurfaceTest, ReplaceVertexAllCountsTheCornersChanged)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 2, 2}});
    surface_t *s = m.face({0, 1, 0, 2});
    // Each matching corner is pointed at the new vertex in place, so the ring keeps its positions:
    // 3,1,3,2.
    EXPECT_EQ(surface_replace_vertex_all(s, m.v[0], m.v[3]), 2);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[3], m.v[1], m.v[3], m.v[2]}));
    EXPECT_EQ(surface_replace_vertex_all(s, m.v[0], m.v[3]), 0);
}

TEST_F(SurfaceTest, CornerListsAsAWhole)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *s = m.face({0, 1, 2});
    // A non-default normal on one corner lets the clone check show that normals are copied as
    // well.
    surface_get_svertex_at(s, 1)->normal = point3_t{0, 0, 1};

    // The clone makes new corner records that point at the same vertices with the same u and
    // normal.
    listitem *copy = zv_surface_clone_svlist(s);
    std::vector<svertex_t *> originals = list_items<svertex_t>(s->corners);
    std::vector<svertex_t *> copies = list_items<svertex_t>(copy);
    ASSERT_EQ(copies.size(), 3u);
    for (int i = 0; i < 3; i++) {
        EXPECT_NE(copies[i], originals[i]);
        EXPECT_EQ(copies[i]->vertex, originals[i]->vertex);
        EXPECT_EQ(copies[i]->u, originals[i]->u);
        EXPECT_EQ(copies[i]->normal.z, originals[i]->normal.z);
    }

    // Replacing with null detaches the corners and returns them, so the surface is empty with
    // count 0.
    listitem *old = zv_surface_replace_svlist(s, nullptr);
    EXPECT_EQ(s->numvert, 0);
    EXPECT_EQ(s->corners, nullptr);
    // Installing the copy returns the surface's previous (now null) list and recounts numvert to
    // 3.
    EXPECT_EQ(zv_surface_replace_svlist(s, copy), nullptr);
    EXPECT_EQ(s->numvert, 3);
    zv_svlist_free(&old);
    EXPECT_EQ(old, nullptr);

    // zv_surface_remove_svlist and surface_remove_svertexlist both detach the whole list and zero
    // the count, leaving the caller to free it.
    listitem *detached = zv_surface_remove_svlist(s);
    EXPECT_EQ(s->numvert, 0);
    EXPECT_EQ(list_count(detached), 3);
    EXPECT_EQ(zv_surface_replace_svlist(s, detached), nullptr);
    detached = surface_remove_svertexlist(s);
    EXPECT_EQ(s->numvert, 0);
    zv_svlist_free(&detached);
}

// ---- queries ----

TEST_F(SurfaceTest, QueriesOnOneSurface)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {7, 7, 7}});
    // Vertex 1 appears at corners 1 and 3 of this face, and vertex 3 is in no corner.
    surface_t *s = m.face({0, 1, 2, 1});
    EXPECT_EQ(surface_contains_vertex(s, m.v[2]), 1);
    EXPECT_EQ(surface_contains_vertex(s, m.v[3]), 0);
    EXPECT_EQ(point_in_surface(m.v[0], s), 1);
    // Vertices 2 and 0 are not neighbours in 0,1,2,1; the pair test only needs both vertices to be
    // present.
    EXPECT_EQ(surface_contains_vertex_pair(s, m.v[2], m.v[0]), 1) << "anywhere in the ring";
    EXPECT_EQ(surface_contains_vertex_pair(s, m.v[0], m.v[3]), 0);
    EXPECT_EQ(surface_vertex_index(s, m.v[1]), 1) << "the first corner of the vertex";
    EXPECT_EQ(surface_vertex_index(s, m.v[3]), -1);
    EXPECT_EQ(surface_get_svertex(s, m.v[1]), surface_get_svertex_at(s, 1));
    EXPECT_EQ(surface_get_svertex(s, m.v[3]), nullptr);
    // Index 3 is the fourth corner, which is v1 again; index 4 is past the end and -1 is before
    // the start, so both give null.
    EXPECT_EQ(surface_get_vertex(s, 3), m.v[1]);
    EXPECT_EQ(surface_get_vertex(s, 4), nullptr);
    EXPECT_EQ(surface_get_svertex_at(s, -1), nullptr);
}

// ---- whole surfaces ----

TEST_F(SurfaceTest, CopyPropertiesLeavesCornersOwnerCentreAndIndexAlone)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *src = m.face({0, 1, 2});
    src->material = 9;
    src->normal = point3_t{0, 0, 1};
    src->flags = 2 | SURF_SHADED | SURF_SELECTED | SURF_MARK;
    src->centre = point3_t{5, 5, 5};
    src->index = 3;
    // The marker is used only for its address, to show that source is copied as a pointer.
    surface_t marker;
    src->source = &marker;

    surface_t *dst = new_surface();
    surface_add_vertex(dst, m.v[0], 0, 0);
    dst->centre = point3_t{1, 1, 1};
    dst->index = 8;
    // Material, normal, the full flag byte and source are copied; corners, count, owner, centre
    // and index stay as dst had them.
    surface_copy_properties(src, dst);
    EXPECT_EQ(dst->material, 9);
    EXPECT_EQ(dst->normal.z, 1);
    EXPECT_EQ(dst->flags, 2 | SURF_SHADED | SURF_SELECTED | SURF_MARK);
    EXPECT_EQ(dst->source, &marker);
    EXPECT_EQ(dst->numvert, 1);
    EXPECT_EQ(dst->owner, nullptr);
    EXPECT_EQ(dst->centre.x, 1);
    EXPECT_EQ(dst->index, 8);
    surface_free(dst);
}

TEST_F(SurfaceTest, CloneSharesVerticesButNotCorners)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *s = m.face({2, 0, 1});
    s->material = 4;
    // The clone has no owner and its own corner records, but it points at the same vertices, so
    // the object's vertex count stays 3.
    surface_t *c = surface_clone(s);
    EXPECT_EQ(c->owner, nullptr);
    EXPECT_EQ(c->material, 4);
    EXPECT_EQ(c->numvert, 3);
    EXPECT_EQ(corner_vertices(c), corner_vertices(s));
    EXPECT_NE(c->corners->data, s->corners->data);
    EXPECT_EQ(m.obj->numvert, 3);
    surface_free(c);
}

TEST_F(SurfaceTest, CloneTranslateIntoItsOwnObjectReusesEveryVertex)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *s = m.face({0, 1, 2, 3});
    point3_t zero{0, 0, 0};
    // With a zero offset every moved corner lands on an existing vertex of the target object, so
    // none is added; the last argument 0 keeps the ring order.
    surface_t *c = surface_clone_translate(s, m.obj, &zero, 0);
    EXPECT_EQ(m.obj->numvert, 4);
    EXPECT_EQ(corner_vertices(c), corner_vertices(s));
    EXPECT_EQ(c->owner, nullptr) << "the caller adds it";
    // The argument 1 reverses the ring: 0,1,2,3 becomes 3,2,1,0.
    surface_t *r = surface_clone_translate(s, m.obj, &zero, 1);
    EXPECT_EQ(corner_vertices(r), (std::vector<vertex_t *>{m.v[3], m.v[2], m.v[1], m.v[0]}));
    surface_free(c);
    surface_free(r);
}

TEST_F(SurfaceTest, CloneTranslateClonesMissingVerticesAtTheTail)
{
    poly_model m;
    // (1,0,1) already lies where corner 1 moves to.
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}});
    // Marking v2 shows later that a vertex made for a corner is a clone of that corner's vertex,
    // flags included.
    m.v[2]->flags = VERTEX_SELECTED;
    surface_t *s = m.face({0, 1, 2});
    svertex_t *corner = surface_get_svertex_at(s, 2);
    corner->normal = point3_t{0.5f, 0.5f, 0};
    point3_t up{0, 0, 1};
    listitem *created = nullptr;
    // Trace with offset +z: (0,0,0)→(0,0,1) is new (vs[4]), (1,0,0)→(1,0,1) reuses v3, and
    // (1,1,0)→(1,1,1) is new (vs[5]); new vertices go to the object's tail in corner order and are
    // listed in created.
    surface_t *c = surface_clone_translate_track(s, m.obj, &up, 0, &created);

    std::vector<vertex_t *> vs = list_items<vertex_t>(m.obj->vertices);
    ASSERT_EQ(vs.size(), 6u);
    EXPECT_EQ(corner_vertices(c), (std::vector<vertex_t *>{vs[4], m.v[3], vs[5]}));
    EXPECT_EQ(list_items<vertex_t>(created), (std::vector<vertex_t *>{vs[4], vs[5]}));
    EXPECT_EQ(vs[5]->z, 1);
    EXPECT_EQ(vs[5]->y, 1);
    EXPECT_EQ(vs[5]->owner, m.obj);
    EXPECT_EQ(vs[5]->flags, VERTEX_SELECTED) << "a clone of the corner's vertex";
    svertex_t *copied = surface_get_svertex_at(c, 2);
    // The cloned corner takes u, v and the normal from the source corner, not from the vertex.
    EXPECT_EQ(copied->u, corner->u);
    EXPECT_EQ(copied->v, corner->v);
    EXPECT_EQ(copied->normal.x, 0.5f);
    // Only the cells of created are freed; the vertices belong to the object.
    list_free(&created);
    surface_free(c);
}

// The map path must answer what the list scan answers: clone the same
// surfaces into two identical models, one each way, and compare.
struct clone_run {
    poly_model m;
    std::vector<int> vertex_positions;  // as the run left them
    // Each clone's corners as positions in the object's vertex list, so the two runs compare by
    // value and not by pointer.
    std::vector<std::vector<int>> rings;
    // Positions of the vertices reported as created, in the order they were reported.
    std::vector<int> created;
};

// Linear scan that answers the first matching position, or -1 when v is not in the object's list.
static int position_of(object_t *obj, vertex_t *v)
{
    int i = 0;
    for (listitem *p = obj->vertices; p; p = p->next, i++)
        if (p->data == v)
            return i;
    return -1;
}

// remember: the map path keeps each vertex's moved place for the next
// surfaces of the same offset.
static clone_run clone_many(bool use_map, bool track, bool remember = false)
{
    clone_run r;
    // Duplicates at one position, signed zeros and a NaN corner.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Vertices 1 and 5 share a position, 3 and 4 differ only by the sign of zero, and 8 has a NaN
    // x, so the two paths must agree on these cases too.
    r.m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-0.0f, 1, 0}, {1, 0, 0}, {2, 0, 0},
               {2, 1, 0}, {nan, 0, 0}, {0, 0, 1}});
    std::vector<surface_t *> sources = {r.m.face({0, 1, 2, 3}), r.m.face({1, 6, 7, 2}),
                                        r.m.face({3, 4, 8}), r.m.face({5, 6, 9}), r.m.face({8, 9, 0})};
    // The offsets include zero and negative zero, so clones land on existing vertices as well as
    // on new places.
    const point3_t offsets[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {-0.0f, 0, 0}, {0, -1, 0}};
    // The map is built once from the starting vertices and passed to every map call across all
    // offsets and sources.
    vertex_map map(r.m.obj->vertices);
    // The tail pointers carry the ends of the vertex list and of created from one tracking map
    // call to the next.
    listitem *created = nullptr, *vertex_tail = nullptr, *created_tail = nullptr;
    std::vector<surface_t *> clones;
    for (const point3_t &off : offsets) {
        // A fresh record for each offset; it is passed on only when remember is set.
        moved_vertices moved;
        for (surface_t *s : sources) {
            surface_t *c;
            // Each pair of runs being compared uses the same ring order: the plain and map routes
            // reverse (1), and both tracking routes keep the order (0).
            if (use_map && track)
                c = surface_clone_translate_track_map(s, r.m.obj, &off, 0, &created, &map,
                                                      &vertex_tail, &created_tail, remember ? &moved : nullptr);
            else if (use_map)
                c = surface_clone_translate_map(s, r.m.obj, &off, 1, &map);
            else if (track)
                c = surface_clone_translate_track(s, r.m.obj, &off, 0, &created);
            else
                c = surface_clone_translate(s, r.m.obj, &off, 1);
            // Each clone is added to the object, so the world releases it with the object.
            object_add_surface(r.m.obj, c);
            clones.push_back(c);
        }
    }
    for (listitem *p = r.m.obj->vertices; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        r.vertex_positions.push_back(position_of(r.m.obj, v));
        // Every vertex reached through the object's list, created ones included, must name that
        // object as owner.
        EXPECT_EQ(v->owner, r.m.obj);
    }
    // The stored count must match the real list length after all the appends.
    EXPECT_EQ(r.m.obj->numvert, list_count(r.m.obj->vertices));
    for (surface_t *c : clones) {
        std::vector<int> idx;
        for (vertex_t *v : corner_vertices(c))
            idx.push_back(position_of(r.m.obj, v));
        r.rings.push_back(idx);
    }
    for (vertex_t *v : list_items<vertex_t>(created))
        r.created.push_back(position_of(r.m.obj, v));
    list_free(&created);
    return r;
}

TEST_F(SurfaceTest, CloneTranslateThroughAMapMatchesTheListScan)
{
    for (int way = 0; way < 3; way++) {
        const bool track = way > 0, remember = way == 2;
        SCOPED_TRACE(remember ? "tracking, each vertex's place kept" : track ? "tracking" : "plain");
        clone_run scan = clone_many(false, track);
        clone_run mapped = clone_many(true, track, remember);
        // The same rings and the same created positions mean both routes reused and created the
        // same vertices in the same order.
        EXPECT_EQ(mapped.rings, scan.rings);
        EXPECT_EQ(mapped.created, scan.created);
        ASSERT_EQ(mapped.m.obj->numvert, scan.m.obj->numvert);
        std::vector<vertex_t *> a = list_items<vertex_t>(scan.m.obj->vertices);
        std::vector<vertex_t *> b = list_items<vertex_t>(mapped.m.obj->vertices);
        for (size_t i = 0; i < a.size(); i++) {
            // memcmp compares bit patterns, so -0 against 0 and NaN against NaN must match
            // exactly, which == would not require.
            EXPECT_EQ(memcmp(&a[i]->x, &b[i]->x, sizeof(float) * 3), 0) << "vertex " << i;
        }
        if (track) {
            // Tracking has to create some vertices, or comparing empty created lists would prove
            // nothing.
            EXPECT_FALSE(scan.created.empty());
        }
    }
}

TEST_F(SurfaceTest, TranslateVerticesMovesASharedVertexOncePerCorner)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // Vertex 0 is at two corners, so it moves twice: (0,0,0)+2·(1,2,3) = (2,4,6), while v1 moves
    // once, to x = 2.
    surface_t *s = m.face({0, 1, 0, 2});
    point3_t d{1, 2, 3};
    surface_translate_vertices(s, &d);
    EXPECT_EQ(m.v[0]->x, 2);
    EXPECT_EQ(m.v[0]->y, 4);
    EXPECT_EQ(m.v[0]->z, 6);
    EXPECT_EQ(m.v[1]->x, 2);
}

TEST_F(SurfaceTest, CornerOrderOperations)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *s = m.face({0, 1, 2, 3});
    s->normal = point3_t{0, 0, 1};
    // The ring is reversed, but the stored normal is not recomputed here.
    surface_reverse_normal(s);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[3], m.v[2], m.v[1], m.v[0]}));
    EXPECT_EQ(s->normal.z, 1) << "the stored normal waits for the next calculation";
    // One step of change_vertex_order rotates the ring left by one (3,2,1,0 becomes 2,1,0,3), and
    // change_vertex_order2 rotates it back.
    surface_change_vertex_order(s);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[2], m.v[1], m.v[0], m.v[3]}));
    surface_change_vertex_order2(s);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[3], m.v[2], m.v[1], m.v[0]}));
    EXPECT_EQ(s->numvert, 4);

    // A face with one corner is left as it is by both rotations.
    surface_t *one = m.face({1});
    surface_change_vertex_order(one);
    surface_change_vertex_order2(one);
    EXPECT_EQ(corner_vertices(one), (std::vector<vertex_t *>{m.v[1]}));

    // Run on the object, this rotates s again and answers 0; once one surface is typed
    // SURFACE_LINE the answer becomes 1.
    EXPECT_EQ(object_surface_change_vertex_order(m.obj), 0);
    EXPECT_EQ(corner_vertices(s), (std::vector<vertex_t *>{m.v[2], m.v[1], m.v[0], m.v[3]}));
    surface_set_type(one, SURFACE_LINE);
    EXPECT_EQ(object_surface_change_vertex_order(m.obj), 1);
}

TEST_F(SurfaceTest, DeleteSurfaceLeavesItsOwner)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    surface_t *a = m.face({0, 1, 2});
    surface_t *b = m.face({2, 1, 0});
    // The surface is unlinked from its owner and released, and the owner's surface count drops;
    // the vertices remain.
    delete_surface(a);
    EXPECT_EQ(list_items<surface_t>(m.obj->surfaces), (std::vector<surface_t *>{b}));
    EXPECT_EQ(m.obj->numsurf, 1);
    EXPECT_EQ(m.obj->numvert, 3) << "the vertices stay";
    // A surface with no owner is just released.
    delete_surface(surface_clone(b));  // without owner: only released
}

// ---- surfaces of a vertex ----

TEST_F(SurfaceTest, SurfacesOfAVertexInBothOrders)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    surface_t *a = m.face({0, 1, 2});
    surface_t *b = m.face({1, 2, 3});
    surface_t *c = m.face({0, 2, 3});
    // The search covers the whole world and lists the newest surface first (c,b,a); only the cells
    // are the caller's to free.
    listitem *rev = surfaces_of_vertex(m.v[2]);
    EXPECT_EQ(list_items<surface_t>(rev), (std::vector<surface_t *>{c, b, a}));
    listitem *rev2 = object_get_surfaces_of_vertex(m.obj, m.v[0]);
    EXPECT_EQ(list_items<surface_t>(rev2), (std::vector<surface_t *>{c, a}));
    // This form scans the given object and keeps the object's order, a,b,c.
    listitem *fwd = surfaces_of_object_vertex(m.obj, m.v[2]);
    EXPECT_EQ(list_items<surface_t>(fwd), (std::vector<surface_t *>{a, b, c}));
    list_free(&rev);
    list_free(&rev2);
    list_free(&fwd);

    EXPECT_EQ(zv_vertex_is_used_by_surface(m.v[3]), 1);
    point3_t away{9, 9, 9};
    // The vertex is added after every face is made, so no corner refers to it.
    vertex_t *lonely = object_add_new_vertex(m.obj, &away);
    EXPECT_EQ(zv_vertex_is_used_by_surface(lonely), 0);

    vertex_t *loose = new_vertex();
    CaptureStdout();
    // A vertex in no object prints a warning and yields a null list, and the usage check answers
    // 0.
    EXPECT_EQ(surfaces_of_vertex(loose), nullptr);
    std::string out = GetCapturedStdout();
    char expected[64];
    snprintf(expected, sizeof expected, "vertex %p not found in whole world!\n", static_cast<void *>(loose));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(zv_vertex_is_used_by_surface(loose), 0);
    vertex_free(loose);
}

// ---- lists of surfaces ----

TEST_F(SurfaceTest, MaterialsOfASurfaceList)
{
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    std::vector<surface_t *> s;
    // Materials 3,1,3,7,1 are given to five copies of the same face.
    const int cols[] = {3, 1, 3, 7, 1};
    for (int c : cols) {
        s.push_back(m.face({0, 1, 2}));
        s.back()->material = (uint16_t)c;
    }
    listitem *with3 = zv_surfacelist_get_surfaces_with_col(m.obj->surfaces, 3);
    // Only the surfaces with material 3 are listed, newest first: s[2] then s[0].
    EXPECT_EQ(list_items<surface_t>(with3), (std::vector<surface_t *>{s[2], s[0]}));
    listitem *used = zv_surfacelist_get_cols_used(m.obj->surfaces);
    std::vector<intptr_t> got;
    for (listitem *p = used; p; p = p->next)
        got.push_back(reinterpret_cast<intptr_t>(p->data));
    EXPECT_EQ(got, (std::vector<intptr_t>{3, 1, 7}));
    list_free(&with3);
    list_free(&used);
}

TEST_F(SurfaceTest, ObjectsOfASurfaceListEachOnce)
{
    poly_model a, b;
    a.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    b.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    listitem *list = nullptr;
    list_add_item(&list, a.face({0, 1, 2}));
    list_add_item(&list, a.face({2, 1, 0}));
    // Each owning object appears once, however many of its surfaces are in the list.
    listitem *one = zv_surfacelist_get_objects(list);
    EXPECT_EQ(list_items<object_t>(one), (std::vector<object_t *>{a.obj}));
    list_add_item(&list, b.face({0, 1, 2}));
    list_add_item(&list, a.face({0, 2, 1}));
    listitem *two = zv_surfacelist_get_objects(list);
    EXPECT_EQ(list_items<object_t>(two), (std::vector<object_t *>{a.obj, b.obj}));
    // The answer is the number of surfaces, and each gets its zero-based position in the list, so
    // the fourth cell holds index 3.
    EXPECT_EQ(zv_surfacelist_set_indexes(list), 4);
    EXPECT_EQ(static_cast<surface_t *>(list_get_item(list, 3))->index, 3);
    list_free(&one);
    list_free(&two);
    list_free(&list);
}

TEST_F(SurfaceTest, VerticesOfASurfaceListFollowTheWorldTree)
{
    object_t *group = new_group();
    object_add_child(world, group);
    poly_model a, b;
    a.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, group);
    b.build({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}});
    a.v[3]->flags |= VERTEX_MARK;  // stale scratch bit: cleared first
    listitem *list = nullptr;
    list_add_item(&list, b.face({2, 0, 1}));
    list_add_item(&list, a.face({2, 1, 0}));
    list_add_item(&list, a.face({0, 1, 2}));
    // Each vertex appears once though two listed faces share a's three vertices, and a.v[3] is
    // absent despite its stale mark.
    listitem *vs = zv_surfacelist_get_vertices(list);
    // Depth first (group a, then b), each object's marked vertices prepended.
    EXPECT_EQ(list_items<vertex_t>(vs),
              (std::vector<vertex_t *>{b.v[2], b.v[1], b.v[0], a.v[2], a.v[1], a.v[0]}));
    list_free(&vs);
    list_free(&list);
}

TEST_F(SurfaceTest, SurfaceListFreeReleasesTheSurfaces)
{
    int before = get_total_allocations();
    poly_model m;
    m.build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    // This total includes the model, so the list free must come back to it and not to before.
    int with_model = get_total_allocations();
    listitem *list = nullptr;
    for (int i = 0; i < 3; i++) {
        surface_t *s = new_surface();
        surface_add_tri_refs(s, m.v[0], m.v[1], m.v[2]);
        list_add_item(&list, s);
    }
    // Each surface goes with its corners and list cells, while the vertices they point at stay
    // with the model.
    zv_surfacelist_free(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(get_total_allocations(), with_model);
    // The model must have allocated something, or the two totals above could not tell the model
    // apart from the surfaces.
    EXPECT_GT(with_model, before);
}

// A direct transcription of the deletion rule, one surface and one vertex at
// a time, to hold the sweeping version to. (Taken word for word it would
// release a surface listed twice twice; it sees each surface once here.)
static void delete_with_vertices_literal(listitem *given)
{
    listitem *list = nullptr, *work = nullptr;
    for (listitem *p = given; p; p = p->next)
        list_add_item_unique(&list, p->data);
    for (listitem *p = list; p; p = p->next) {
        surface_t *s = static_cast<surface_t *>(p->data);
        // A surface without an owner is skipped and left to the caller.
        if (!s->owner)
            continue;
        // The vertices are gathered before the surface is released, because its corners go with
        // it.
        for (listitem *c = s->corners; c; c = c->next)
            list_add_item_unique(&work, static_cast<svertex_t *>(c->data)->vertex);
        object_remove_surface(s->owner, s);
        surface_free(s);
    }
    // Vertices are judged only after every listed surface is gone; judging them after each surface
    // would keep a vertex that only a later doomed surface still used.
    for (listitem *p = work; p; p = p->next) {
        vertex_t *v = static_cast<vertex_t *>(p->data);
        if (!zv_vertex_is_used_by_surface(v))
            object_delete_vertex(v->owner, v);
    }
    list_free(&work);
    list_free(&list);
}

struct delete_case {
    const char *name;
    // Face numbers into grid_model::faces; a number may repeat.
    std::vector<int> doomed;  // faces of the grid to delete
};

// A 3 x 2 grid of quads (vertices 0..11, faces 0..5) in one object, plus a
// second object holding one triangle inside a group.
struct grid_model {
    object_t *group;
    poly_model grid, tri;
    std::vector<surface_t *> faces;
    surface_t *tri_face;
    void build()
    {
        std::vector<point3_t> pts;
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++)
                pts.push_back(point3_t{(float)x, (float)y, 0});
        grid.build(pts);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++) {
                // Face (x,y) starts at a = 4y+x; for example face 4 (x=1, y=1) has a = 5 and
                // corners 5,6,10,9.
                int a = y * 4 + x;
                faces.push_back(grid.face({a, a + 1, a + 5, a + 4}));
            }
        group = new_group();
        object_add_child(world, group);
        tri.build({{9, 9, 9}, {10, 9, 9}, {9, 10, 9}}, group);
        tri_face = tri.face({0, 1, 2});
    }
    std::vector<std::vector<float>> snapshot() const
    {
        std::vector<std::vector<float>> out;
        // Only the world's direct children are read, each as a -1 row with its counts, then a row
        // of coordinates for each vertex.
        for (object_t *o : list_items<object_t>(world->kids)) {
            out.push_back({-1, (float)o->numvert, (float)o->numsurf, (float)o->numkids});
            for (vertex_t *v : list_items<vertex_t>(o->vertices))
                out.push_back({v->x, v->y, v->z});
            for (surface_t *s : list_items<surface_t>(o->surfaces)) {
                std::vector<float> r = {-2};
                for (vertex_t *v : corner_vertices(s))
                    r.push_back(v->x + 10 * v->y);
                out.push_back(r);
            }
        }
        return out;
    }
};

TEST_F(SurfaceTest, DeleteWithVerticesKeepsVerticesOtherSurfacesUse)
{
    const delete_case cases[] = {
        {"one corner face", {0}},
        {"middle face", {1}},
        {"two neighbours", {0, 1}},
        {"repeated in the list", {4, 4, 1}},
        {"whole grid", {0, 1, 2, 3, 4, 5}},
        {"nothing", {}},
    };
    // Each run gets a world of its own, and the fixture's world is put back after the loop, so its
    // own teardown sees the world it made.
    object_t *fixture_world = world;
    for (const delete_case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<float>> expected, got;
        // The reference deletion runs first and the sweeping one second, on identical fresh
        // models, and their snapshots must be equal.
        for (int fast = 0; fast < 2; fast++) {
            world = new_world();
            grid_model g;
            g.build();
            listitem *list = nullptr;
            for (int f : c.doomed)
                list_add_item(&list, g.faces[f]);
            // The clone has no owner, so both versions skip it and the test releases it.
            surface_t *loose = surface_clone(g.faces[2]);  // no owner: skipped
            list_add_item(&list, loose);
            if (fast)
                surfacelist_delete_with_vertices(list);
            else
                delete_with_vertices_literal(list);
            (fast ? got : expected) = g.snapshot();
            list_free(&list);
            surface_free(loose);
            // Each run's world is deleted with whatever survived the deletion.
            object_delete(world);
        }
        EXPECT_EQ(got, expected);
    }
    world = fixture_world;
}

TEST_F(SurfaceTest, DeleteWithVerticesDeletesEmptiedObjectsUpToTheWorld)
{
    grid_model g;
    g.build();
    point3_t away{-5, -5, -5};
    // A vertex that no surface uses and that is not in any deleted surface.
    vertex_t *orphan = object_add_new_vertex(g.grid.obj, &away);
    listitem *list = nullptr;
    list_add_item(&list, g.tri_face);
    for (surface_t *f : g.faces)
        list_add_item(&list, f);
    // The triangle's object is left empty and goes with its group, while the grid object keeps the
    // orphan vertex and stays.
    surfacelist_delete_with_vertices(list);
    list_free(&list);
    // The triangle's object went with its group; the grid keeps the vertex
    // that no deleted surface used.
    EXPECT_EQ(list_items<object_t>(world->kids), (std::vector<object_t *>{g.grid.obj}));
    EXPECT_EQ(list_items<vertex_t>(g.grid.obj->vertices), (std::vector<vertex_t *>{orphan}));
    EXPECT_EQ(g.grid.obj->numvert, 1);
    EXPECT_EQ(g.grid.obj->numsurf, 0);
}

TEST_F(SurfaceTest, ObjectDeleteSurfacesReleasesTheWholeTree)
{
    grid_model g;
    g.build();
    // An empty group is nested under the group so the walk also passes objects that have no
    // surfaces.
    object_add_child(g.group, new_group());
    // The answer counts the surfaces released over the whole tree: six grid quads plus the
    // triangle make 7.
    EXPECT_EQ(object_delete_surfaces(world), 7);
    EXPECT_EQ(g.grid.obj->surfaces, nullptr);
    EXPECT_EQ(g.grid.obj->numsurf, 0);
    EXPECT_EQ(g.tri.obj->numsurf, 0);
    EXPECT_EQ(g.grid.obj->numvert, 12) << "vertices stay";
}

TEST_F(SurfaceTest, AllocationsReturnToTheStartAfterAModelIsDeleted)
{
    int before = get_total_allocations();
    object_t *root = new_group();
    object_add_child(world, root);
    grid_model g;
    g.build();
    point3_t off{0, 0, 2};
    listitem *created = nullptr;
    for (surface_t *f : g.faces)
        object_add_surface(g.grid.obj, surface_clone_translate_track(f, g.grid.obj, &off, 1, &created));
    // Only the cells of created are freed; the vertices are released with the grid object.
    list_free(&created);
    object_delete(g.group);
    object_delete(g.grid.obj);
    object_delete(root);
    // Deleting the three objects must release every clone, new vertex and corner, bringing the
    // total back to its starting value.
    EXPECT_EQ(get_total_allocations(), before);
}

}  // namespace
