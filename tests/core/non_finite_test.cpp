// The vertices of a tree that are not finite, and the note a load gives of
// them: none for a tree of finite numbers, one count for the whole tree.
#include <gtest/gtest.h>

#include <cmath>

#include "core/hierarchy.h"
#include "core/non_finite.h"
#include "core/object.h"
#include "surface_fixtures.h"

namespace {

using NonFiniteTest = ModelTest;

TEST_F(NonFiniteTest, TheNoteCountsEveryVertexOfTheTreeOnce)
{
    poly_model top, below;
    top.build({{0, 0, 0}, {NAN, 0, 0}, {1, 1, 1}});
    EXPECT_EQ(non_finite_vertices_note("a.zv", world), "'a.zv' holds 1 vertex with a coordinate that is not a finite "
                                                        "number (NaN or infinite). It is kept as the file has it; the "
                                                        "surfaces that use it have no area and cannot be triangulated.");
    below.build({{0, INFINITY, -INFINITY}, {0, 0, 0}}, top.obj);
    EXPECT_EQ(count_non_finite_vertices(world), 2u);
    EXPECT_EQ(count_non_finite_vertices(below.obj), 1u);
    EXPECT_EQ(non_finite_vertices_note("b.zv", world),
              "'b.zv' holds 2 vertices with a coordinate that is not a finite number (NaN or infinite). They are "
              "kept as the file has them; the surfaces that use them have no area and cannot be triangulated.");
    poly_model finite;
    finite.build({{3e38f, -3e38f, 0}});
    EXPECT_EQ(non_finite_vertices_note("c.zv", finite.obj), "");
}

}  // namespace
