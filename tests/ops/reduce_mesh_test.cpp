// The progressive mesh under the polygon reduction: its list, and what it
// reports when a rule it relies on is broken (and that it then leaves things
// as they were), while a sound mesh reduces without a word.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/mesh.h"
#include "ops/reduce_mesh.h"
#include "support/model_fixtures.h"

namespace {

// Builds the exact line a failed check prints, so report("PMList::DelIndex", "i<num") gives
// "src/reduce: PMList::DelIndex: Assertion `i<num' failed.\n". The tests compare captured stderr
// for equality, so each broken rule must print exactly one such line.
std::string report(const char *where, const char *expression)
{
    return std::string("src/reduce: ") + where + ": Assertion `" + expression + "' failed.\n";
}

// Copies only the entries from begin to end, so spare capacity beyond the count in use never shows
// in a comparison.
std::vector<int> items_of(const PMList<int> &list) { return std::vector<int>(list.begin(), list.end()); }

// A mesh of n x n unit squares, each split into two triangles.
struct grid_mesh {
    // The vectors own the storage that mesh points into through data(), so a copy of a grid_mesh
    // would still point at the original's vectors.
    std::vector<point3_t> verts;
    std::vector<ZVMeshTriangle_t> tris;
    ZVMesh_t mesh{};

    explicit grid_mesh(int n)
    {
        for (int y = 0; y <= n; y++)
            for (int x = 0; x <= n; x++)
                verts.push_back({(float)x, (float)y, 0});
        // Row-major index into verts. With n = 3, at(1, 1) = 5 is an inner vertex and at(3, 3) =
        // 15 is the far corner, which the last test relies on.
        auto at = [n](int x, int y) { return y * (n + 1) + x; };
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                // Both triangles of a square share the diagonal from (x, y) to (x + 1, y + 1), so
                // every square contributes two triangles: n = 4 gives 32.
                add(at(x, y), at(x + 1, y), at(x + 1, y + 1));
                add(at(x, y), at(x + 1, y + 1), at(x, y + 1));
            }
        // The pointers are taken only after every push_back, since a later push_back could
        // reallocate and leave them dangling.
        mesh.numverts = (int)verts.size();
        mesh.numtris = (int)tris.size();
        mesh.verts = verts.data();
        mesh.tris = tris.data();
    }
    void add(int a, int b, int c)
    {
        ZVMeshTriangle_t t{};
        t.vert[0] = a;
        t.vert[1] = b;
        t.vert[2] = c;
        tris.push_back(t);
    }
};

}  // namespace

TEST(ReduceList, GrowsKeepsOrderAndCounts)
{
    PMList<int> list;
    EXPECT_EQ(list.element, nullptr);
    // Captured output must stay empty, so none of these calls may trip a check.
    const std::string printed = stderr_of([&] {
        list.Add(5);
        EXPECT_EQ(list.array_size, 16);
        for (int i = 0; i < 16; i++)
            list.Add(i);
        EXPECT_EQ(list.array_size, 32);  // twice the entries it held when full
        list.AddUnique(5);
        list.AddUnique(40);
        // 5 is counted twice, once from the first Add and once from the loop at i = 5;
        // AddUnique(5) adds nothing because 5 is already present.
        EXPECT_EQ(list.Contains(5), 2);
        // Deleting index 0 drops the first 5 and keeps the order, leaving 0..15 followed by 40.
        // Removing 40 then leaves 16 entries, so allocate(17) can shrink the room to one more than
        // the count.
        list.DelIndex(0);
        list.Remove(40);
        EXPECT_TRUE(list.allocate(17));
        list[3] = 30;
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(items_of(list), (std::vector<int>{0, 1, 2, 30, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(list.array_size, 17);
}

TEST(ReduceList, EachBrokenRuleIsReportedAndChangesNothing)
{
    struct break_case {
        const char *name;
        std::vector<int> start;
        std::function<void(PMList<int> &)> op;
        std::string reported;
        std::vector<int> after;
    };
    const break_case cases[] = {
        {"an index past the end", {1, 2, 3}, [](PMList<int> &l) { l[3] = 9; },
         report("PMList::operator[]", "i>=0 && i<num"), {1, 2, 3}},
        {"a negative index", {1, 2, 3}, [](PMList<int> &l) { l[-1] = 9; },
         report("PMList::operator[]", "i>=0 && i<num"), {1, 2, 3}},
        {"deleting past the end", {1, 2, 3}, [](PMList<int> &l) { l.DelIndex(3); }, report("PMList::DelIndex", "i<num"),
         {1, 2, 3}},
        {"removing what is not there", {1, 2, 3}, [](PMList<int> &l) { l.Remove(7); },
         report("PMList::DelIndex", "i<num"), {1, 2, 3}},
        {"removing one of two", {1, 2, 1}, [](PMList<int> &l) { l.Remove(1); },
         report("PMList::Remove", "element[i] != t"), {2, 1}},
        {"room for nothing", {1, 2, 3}, [](PMList<int> &l) { EXPECT_FALSE(l.allocate(0)); }, report("PMList::allocate", "s>0"),
         {1, 2, 3}},
        {"less room than entries", {1, 2, 3}, [](PMList<int> &l) { EXPECT_FALSE(l.allocate(2)); },
         report("PMList::allocate", "s>=num"), {1, 2, 3}},
        {"more entries than room",
         {1, 2},
         [](PMList<int> &l) {
             // Shrinks the room to 2 and then forces the count past it, so that Add meets a list
             // that already breaks its own bound. The count is restored afterwards so that
             // items_of reads only entries that exist.
             l.allocate(2);
             l.num = 3;
             l.Add(4);
             l.num = 2;
         },
         report("PMList::Add", "num<=array_size"),
         {1, 2}},
    };
    for (const break_case &c : cases) {
        SCOPED_TRACE(c.name);
        PMList<int> list;
        for (int v : c.start)
            list.Add(v);
        // The failure counter is global and accumulates across tests, so each case checks the rise
        // from its own snapshot. It must rise by exactly one.
        const int failures = reduce_invariant_failures;
        EXPECT_EQ(stderr_of([&] { c.op(list); }), c.reported);
        EXPECT_EQ(reduce_invariant_failures, failures + 1);
        // Not every case leaves the list unchanged. In "removing one of two" the first 1 is
        // deleted before the check reports the copy that remains, leaving {2, 1}.
        EXPECT_EQ(items_of(list), c.after);
    }
}

TEST(ReduceMesh, ASoundMeshReducesWithoutAReport)
{
    grid_mesh grid(4);
    pm_mesh m(&grid.mesh);
    ASSERT_EQ(m.vertex_count(), 25);
    ASSERT_EQ(m.triangle_count(), 32);
    bool finished = false;
    EXPECT_EQ(stderr_of([&] {
                  m.ComputeAllEdgeCollapseCosts();
                  // Halving first and then emptying exercises two separate calls on the same mesh.
                  // The && skips the second call if the first one fails.
                  finished = m.reduce_to(12);
                  EXPECT_EQ(m.vertex_count(), 12);
                  finished = finished && m.reduce_to(0);
              }),
              "");
    EXPECT_TRUE(finished);
    EXPECT_EQ(m.vertex_count(), 0);
    EXPECT_EQ(m.triangle_count(), 0);
}

// A unit square of triangles 0 (0 1 2) and 1 (0 2 3), and a vertex 4 on
// none, each broken in one way.
TEST(ReduceMesh, EachBrokenRuleIsReportedAndChangesNothing)
{
    const char *replace = "PMTriangle::ReplacePMVertex";
    struct break_case {
        const char *name;
        std::function<void(pm_mesh &)> op;
        std::string reported;
        std::vector<int> triangle0;  // its corners after
    };
    const break_case cases[] = {
        {"replacing a vertex the triangle lacks", [](pm_mesh &m) { m.ReplacePMVertex(0, 3, 4); },
         report(replace, "vold==vertex[0] || vold==vertex[1] || vold==vertex[2]"), {0, 1, 2}},
        {"replacing with a corner it has", [](pm_mesh &m) { m.ReplacePMVertex(0, 1, 2); },
         report(replace, "vnew!=vertex[0] && vnew!=vertex[1] && vnew!=vertex[2]"), {0, 1, 2}},
        {"replacing with no vertex", [](pm_mesh &m) { m.ReplacePMVertex(0, 1, -1); }, report(replace, "vold && vnew"),
         {0, 1, 2}},
        {"the new vertex lists the triangle already",
         [](pm_mesh &m) {
             // Lists triangle 0 on vertex 4 before the swap, so the swap would make vertex 4 list
             // the triangle twice.
             m.pv[4].face.Add(0);
             m.ReplacePMVertex(0, 1, 4);
         },
         report(replace, "!vnew->face.Contains(this)"), {0, 1, 2}},
        // Found after the swap, which stands.
        {"a corner lists the triangle twice",
         [](pm_mesh &m) {
             // Vertex 0 now lists triangle 0 twice. The replacement of 1 by 4 still happens, and
             // the duplicate is reported only afterwards, which is why triangle 0 ends as {0, 4,
             // 2}.
             m.pv[0].face.Add(0);
             m.ReplacePMVertex(0, 1, 4);
         },
         report(replace, "vertex[i]->face.Contains(this)==1"), {0, 4, 2}},
        {"coordinates at a corner the triangle lacks",
         [](pm_mesh &m) {
             // Corner 3 lies only on triangle 1, so both the read and the write report. The stored
             // u stays 0.
             m.texat(0, 3);
             m.settexat(0, 3, TUV_t{9, 9});
             EXPECT_EQ(m.pt[0].uv[0].u, 0);
         },
         report("PMTriangle::texat", "HasPMVertex(v)") + report("PMTriangle::settexat", "HasPMVertex(v)"), {0, 1, 2}},
        {"deleting a vertex that has triangles",
         [](pm_mesh &m) {
             // Vertex 0 still has triangles, so the destructor's check reports. The vertex keeps
             // its slot and its index, and the count stays at 5.
             m.delete_vertex(0);
             EXPECT_EQ(m.vertex_count(), 5);
             EXPECT_EQ(m.pv[0].index, 0);
         },
         report("PMVertex::~PMVertex", "face.num==0"), {0, 1, 2}},
        {"a neighbour on none of its triangles",
         [](pm_mesh &m) {
             // First, so that no true neighbour shows 1 as a border first.
             PMList<int> &n = m.pv[1].neighbor;
             // Vertex 1 lies only on triangle 0, while vertex 3 lies only on triangle 1, so they
             // share no triangle and the count of shared triangles is zero.
             n.clear();
             for (int v : {3, 0, 2})
                 n.Add(v);
             m.IsBorder(1);
         },
         report("PMVertex::IsBorder", "count>0"), {0, 1, 2}},
    };
    // Vertex 4 lies on no triangle, which gives the cases a vertex that is free to use or misuse.
    const point3_t verts[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    ZVMeshTriangle_t tris[2] = {};
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int t = 0; t < 2; t++)
        for (int k = 0; k < 3; k++)
            tris[t].vert[k] = corners[t][k];
    ZVMesh_t mesh{};
    mesh.numverts = 5;
    mesh.numtris = 2;
    // ZVMesh_t holds a non-const pointer, so the const array is cast to fit it. Each case builds a
    // fresh pm_mesh from these same arrays.
    mesh.verts = const_cast<point3_t *>(verts);
    mesh.tris = tris;
    for (const break_case &c : cases) {
        SCOPED_TRACE(c.name);
        pm_mesh m(&mesh);
        EXPECT_EQ(stderr_of([&] { c.op(m); }), c.reported);
        // Triangle 0's corners show whether the broken rule left the mesh as it was or, in the
        // duplicate case, as the swap made it.
        EXPECT_EQ(std::vector<int>(m.pt[0].vertex, m.pt[0].vertex + 3), c.triangle0);
    }
}

// Once a rule breaks, the reduction stops rather than go on over a mesh it
// can no longer trust.
TEST(ReduceMesh, ABrokenRuleStopsTheReduction)
{
    // A 3 x 3 grid gives 16 vertices, numbered 0 to 15.
    grid_mesh grid(3);
    pm_mesh m(&grid.mesh);
    // An inner vertex "next to" the far corner, ahead of its true neighbours.
    PMList<int> &n = m.pv[5].neighbor;
    // Vertex 15 is put at the front of the list, ahead of the real neighbours, so it is the first
    // one met when the list is walked.
    std::vector<int> true_neighbours = items_of(n);
    n.clear();
    n.Add(15);
    for (int v : true_neighbours)
        n.Add(v);
    bool finished = true;
    const std::string printed = stderr_of([&] {
        m.ComputeAllEdgeCollapseCosts();
        finished = m.reduce_to(0);
    });
    EXPECT_FALSE(finished);
    // Vertices remain, which shows the reduction stopped before emptying the mesh.
    EXPECT_GT(m.vertex_count(), 0);
    // The report is searched for rather than compared exactly, since other output may surround it.
    // Printing the captured text on failure shows what was printed instead.
    EXPECT_NE(printed.find(report("PMVertex::IsBorder", "count>0")), std::string::npos) << printed;
}
