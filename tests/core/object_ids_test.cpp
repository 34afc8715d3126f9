// Object ids: serial numbers that are never reused, and lookups that answer
// stale pointers and made-up ids without touching freed memory.
#include <climits>

#include "core/hierarchy.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using ObjectIdsTest = WorldTest;

// The ids come in consecutive order, so b's id directly follows a's.
TEST_F(ObjectIdsTest, SerialsRiseAndAreNeverReused)
{
    object_t *a = new_object(OBJECT_POLY);
    object_t *b = new_group();
    int id_a = object_id(a), id_b = object_id(b);
    EXPECT_GT(id_a, 0);
    EXPECT_EQ(id_b, id_a + 1);
    object_delete(a);
    // Whatever address the next record gets, its id is new.
    object_t *c = new_object(OBJECT_POLY);
    // c takes the next serial even if its memory reuses a's address, so a's old id stays unknown.
    EXPECT_EQ(object_id(c), id_b + 1);
    EXPECT_EQ(object_from_id(id_a), nullptr);
    EXPECT_EQ(object_from_id(id_b), b);
    EXPECT_EQ(object_from_id(object_id(c)), c);
    object_delete(b);
    object_delete(c);
}

TEST_F(ObjectIdsTest, UnknownIdsAnswerNull)
{
    object_t *a = new_object(OBJECT_POLY);
    int last = object_id(a);
    // Zero, negative and not-yet-issued ids all answer null; the first issued id is above zero.
    for (int id : {0, -1, INT_MIN, last + 1, last + 1000, INT_MAX})
        EXPECT_EQ(object_from_id(id), nullptr) << id;
    // A null object has id 0, which no object ever gets.
    EXPECT_EQ(object_id(nullptr), 0);
    object_delete(a);
}

TEST_F(ObjectIdsTest, ExistsMeansReachableFromTheWorld)
{
    object_t *group = make_group_of_two(world);
    object_t *cube = object_get_kid_at(group, 0);
    object_t *detached = make_group_of_two(nullptr);
    object_t *detached_child = object_get_kid_at(detached, 0);

    EXPECT_EQ(object_exists(world), 1);
    EXPECT_EQ(object_exists(group), 1);
    EXPECT_EQ(object_exists(cube), 1);
    EXPECT_EQ(object_exists(detached), 0);
    EXPECT_EQ(object_exists(detached_child), 0);
    EXPECT_EQ(object_exists(nullptr), 0);

    // Detaching the group leaves the cube's parent link intact, but the cube can no longer be
    // reached from the world.
    object_remove_child_nocleanup(world, group);
    EXPECT_EQ(object_exists(cube), 0);
    object_add_child(world, group);
    EXPECT_EQ(object_exists(cube), 1);

    // A deleted object is answered from the id table; its memory is never read.
    object_delete(cube);
    // Both lookups go through the id table, so a stale pointer gives 0 without being dereferenced.
    EXPECT_EQ(object_exists(cube), 0);
    EXPECT_EQ(object_is_live(cube), 0);
    object_delete(detached);
}

TEST_F(ObjectIdsTest, EveryObjectOfADeletedTreeLeavesTheTable)
{
    // The count is taken relative to whatever the fixture already holds, so objects made elsewhere
    // don't matter.
    int live_before = object_ids_live_count();
    object_t *group = make_group_of_two(world);
    std::vector<int> ids = {object_id(group), object_id(object_get_kid_at(group, 0)),
                            object_id(object_get_kid_at(group, 1))};
    EXPECT_EQ(object_ids_live_count(), live_before + 3);
    object_delete(group);
    // Deleting the group takes all three ids out, its two children included.
    EXPECT_EQ(object_ids_live_count(), live_before);
    for (int id : ids)
        EXPECT_EQ(object_from_id(id), nullptr);
}
