// The light record's defaults and the registry of the world's lights.
#include "core/hierarchy.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/world.h"
#include "support/model_fixtures.h"

using LightsTest = WorldTest;

TEST_F(LightsTest, NewLightIsAWhitePointLight)
{
    object_t *obj = new_object(OBJECT_LIGHT);
    // The cast relies on the light record starting with its object_t part.
    light_t *l = static_cast<light_t *>(obj);
    EXPECT_STREQ(obj->name, "light");
    EXPECT_EQ(obj->type, OBJECT_LIGHT);
    EXPECT_EQ(object_is_light(obj), 1);
    EXPECT_EQ(l->light_type, LIGHT_POINT);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(l->diffuse[i], 1.0f);
        EXPECT_EQ(l->specular[i], 1.0f);
    }
    EXPECT_EQ(l->direction[0], 0.0f);
    EXPECT_EQ(l->direction[1], 0.0f);
    EXPECT_EQ(l->direction[2], -1.0f);
    EXPECT_EQ(l->spot_exponent, 0.0f);
    EXPECT_EQ(l->spot_cutoff, 45.0f);
    // A new light is visible and carries no other flag, so it is not locked.
    EXPECT_EQ(obj->flags, OBJECT_VISIBLE);
    object_delete(obj);
}

// world: L1, group(L2, cube, inner(L3)), L4
struct light_forest {
    // These are the four lights, the group that holds l2 and the nested group inner that holds l3.
    object_t *l1, *l2, *l3, *l4, *group, *inner;
    // Builds l1, then group(l2 moved to its head, cube, quad, inner(l3)), then l4, all under the
    // fixture's world. The world owns them, so tests do not delete them.
    light_forest()
    {
        l1 = make_light(world, {1, 0, 0});
        group = make_group_of_two(world);
        l2 = new_object(OBJECT_LIGHT);
        object_add_child(group, l2);
        object_move_to_head(l2);
        inner = new_group();
        object_add_child(group, inner);
        l3 = new_object(OBJECT_LIGHT);
        object_add_child(inner, l3);
        l4 = make_light(world, {4, 0, 0});
    }
};

// Both calls must give the depth-first tree order l1, l2, l3, l4. find_lights returns a new list
// the caller frees, and scan_lights fills the global lights list.
TEST_F(LightsTest, ScanAndFindListLightsInTreeOrder)
{
    light_forest f;
    std::vector<object_t *> order = {f.l1, f.l2, f.l3, f.l4};
    listitem *found = find_lights();
    EXPECT_EQ(list_items<object_t>(found), order);
    list_free(&found);

    scan_lights();
    EXPECT_EQ(list_items<object_t>(lights), order);
    EXPECT_EQ(zv_get_lights_list(), lights);
    // A rescan starts over rather than appending.
    scan_lights();
    EXPECT_EQ(list_items<object_t>(lights), order);
}

TEST_F(LightsTest, FindLightsOnAWorldWithoutLightsIsEmpty)
{
    make_group_of_two(world);
    // A world that has objects but no lights gives a null list, not an empty one.
    EXPECT_EQ(find_lights(), nullptr);
}

TEST_F(LightsTest, DeletedLightsLeaveTheRegistry)
{
    light_forest f;
    scan_lights();
    // Deleting a light removes it from the global list with no rescan.
    object_delete(f.l1);
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{f.l2, f.l3, f.l4}));
    // Deleting the group also takes the two lights nested inside it out of the list.
    object_delete(f.group);  // holds l2 and l3
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{f.l4}));
}

TEST_F(LightsTest, ATreeTakenOutAndPutBackIsFoundAgainInOrder)
{
    light_forest f;
    // While detached, the group's lights are not found by a scan.
    object_remove_child_nocleanup(world, f.group);
    scan_lights();
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{f.l1, f.l4}));
    object_add_child(world, f.group);
    // Reattached at the head, the group's lights come first in the next scan.
    object_move_to_head(f.group);
    scan_lights();
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{f.l2, f.l3, f.l1, f.l4}));
}

TEST_F(LightsTest, ListContainsLight)
{
    light_forest f;
    listitem *list = nullptr;
    list_add_item(&list, f.group);
    // Only the listed objects are checked, not their descendants. A null list gives 0.
    EXPECT_EQ(objectlist_contains_light(list), 0);  // only its children are lights
    list_add_item(&list, f.l3);
    EXPECT_EQ(objectlist_contains_light(list), 1);
    EXPECT_EQ(objectlist_contains_light(nullptr), 0);
    list_free(&list);
}

TEST_F(LightsTest, RegisterAndUnregister)
{
    object_t *a = new_object(OBJECT_LIGHT), *b = new_object(OBJECT_LIGHT);
    object_add_child(world, a);
    object_add_child(world, b);
    register_light(a);
    register_light(b);
    // Unregistering removes only the given light, and b stays.
    unregister_light(a);
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{b}));
    unregister_light(a);  // not there: nothing happens
    EXPECT_EQ(list_items<object_t>(lights), (std::vector<object_t *>{b}));
}
