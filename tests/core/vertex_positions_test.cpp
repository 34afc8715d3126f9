// Kept vertex positions: what is kept, in which order, and that putting back
// gives the very bits that were kept, through any number of moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/vertex_positions.h"
#include "surface_fixtures.h"

namespace {

class VertexPositionsTest : public ModelTest {
protected:
    // Three vertices whose coordinates a move and its inverse would not give
    // back exactly: an odd fraction, a negative zero and a NaN.
    void SetUp() override
    {
        ModelTest::SetUp();
        m.build({{0.1f, -0.0f, 3}, {1e-7f, 2, NAN}, {7, 8, 9}});
    }

    static bool same_bits(const vertex_t *v, const point3_t &p)
    {
        return std::memcmp(v, &p, sizeof p) == 0;
    }

    static void move_all(const poly_model &m)
    {
        for (vertex_t *v : m.v) {
            v->x = v->x * 3 + 1;
            v->y = 5;
            v->z = -v->z;
        }
    }

    poly_model m;
};

}  // namespace

TEST_F(VertexPositionsTest, PutBackGivesTheKeptBitsOfEveryVertexKeptOneByOneOrByList)
{
    point3_t start[3];
    for (int i = 0; i < 3; i++)
        std::memcpy(&start[i], m.v[i], sizeof start[i]);
    vertex_positions one_by_one, by_list;
    for (vertex_t *v : m.v)
        one_by_one.add(v);
    by_list.add_list(m.obj->vertices);
    for (const vertex_positions *kept : {&one_by_one, &by_list}) {
        ASSERT_EQ(kept->size(), 3u);
        move_all(m);
        kept->put_back();
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(same_bits(m.v[i], start[i])) << i;
    }
}

TEST_F(VertexPositionsTest, TakenAgainKeepsTheSameVerticesWhereTheyStandNow)
{
    vertex_positions before;
    before.add_list(m.obj->vertices);
    move_all(m);
    point3_t moved[3];
    for (int i = 0; i < 3; i++)
        std::memcpy(&moved[i], m.v[i], sizeof moved[i]);
    vertex_positions after = before.taken_again();
    ASSERT_EQ(after.size(), before.size());
    // Back and forth twice: each set puts back its own positions.
    for (int round = 0; round < 2; round++) {
        before.put_back();
        EXPECT_FLOAT_EQ(m.v[0]->x, 0.1f);
        after.put_back();
        for (int i = 0; i < 3; i++)
            EXPECT_TRUE(same_bits(m.v[i], moved[i])) << round << " " << i;
    }
    after.release();
    EXPECT_TRUE(after.empty());
    after.put_back();  // nothing kept, nothing moves
    EXPECT_TRUE(same_bits(m.v[2], moved[2]));
}
