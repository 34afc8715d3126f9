// Bones and the animator: the animation's time, key interpolation, bones
// without keys, parents found by name, and the world transforms of a chain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/model_fixtures.h"
#include "view/ui/animator.h"

namespace {

// The global animator emptied for a test and put back afterwards.
class AnimatorTest : public testing::Test {
protected:
    // The tests share the global animator, so SetUp keeps its bone list and its three scalar
    // fields, then empties it and sets the time range to 0..60, the same state a fresh Animator
    // has in the test below.
    void SetUp() override
    {
        // Only the bone pointers are copied; the bones themselves stay owned by whoever made them
        // before this test.
        saved_bones = animator.bones;
        saved = {animator.num_bones, animator.max_time, animator.current_time};
        animator.bones.clear();
        animator.num_bones = 0;
        animator.max_time = 60;
        animator.current_time = 0;
    }
    // The bones this test made are deleted before the saved list is put back, so the global
    // animator is never left pointing at a deleted bone.
    void TearDown() override
    {
        for (ZVBone *bone : made)
            delete bone;
        animator.bones = saved_bones;
        animator.num_bones = saved.num_bones;
        animator.max_time = saved.max_time;
        animator.current_time = saved.current_time;
    }

    // A bone added to the animator, with its prints kept out of the output.
    ZVBone *bone(const char *name, const char *parent, point3_t at, point3_t turned = {0, 0, 0})
    {
        // The setup calls run inside stdout_of so their printing is captured, and each bone is
        // recorded in made so that TearDown deletes it.
        ZVBone *b = nullptr;
        stdout_of([&] {
            b = zv_new_bone();
            zv_bone_set_name(b, name);
            zv_bone_set_parent_name(b, parent);
            zv_bone_set_position(b, &at);
            zv_bone_set_rotation(b, &turned);
            animator_add_bone(b);
        });
        made.push_back(b);
        return b;
    }

    // link returns animator_link_bones' result, which the tests expect to be 1 when every parent
    // name is found and 0 when one is missing; its printing is captured as well.
    static int link() { int r = 0; stdout_of([&] { r = animator_link_bones(); }); return r; }
    static void init() { stdout_of([] { animator_init_bones(); }); }

    // The tests read a bone's final position from elements 12 to 14 of its world matrix, its
    // translation.
    static point3_t origin(const ZVBone *b) { return {b->world.m[12], b->world.m[13], b->world.m[14]}; }

    std::vector<ZVBone *> made;
    std::vector<ZVBone *> saved_bones;
    // Holds the scalar fields SetUp overwrites; the braces zero them until SetUp fills them.
    struct {
        int num_bones;
        float max_time, current_time;
    } saved{};
};

TEST(Animator, AFreshAnimatorRunsFromZeroToSixty)
{
    Animator fresh;
    EXPECT_EQ(fresh.get_max_time(), 60);
    EXPECT_EQ(fresh.get_current_time(), 0);
    EXPECT_EQ(fresh.num_bones, 0);
}

// The time is kept between 1 and the end (60): advancing 70 from 0 gives 1 rather than 10, setting
// 0 gives 1, setting 100 gives 60, and a NaN or infinite step or value leaves the time at 30.
TEST(Animator, TimeWrapsToOneAndIsKeptWithinOneAndTheEnd)
{
    struct time_case {
        const char *what;
        float start;
        bool set;  // set_current_time, else advance_animation
        float value, expected;
    } cases[] = {
        {"advance 70 from 0 wraps to 1", 0, false, 70, 1},
        {"advance 59 from 0", 0, false, 59, 59},
        {"advance to the end exactly", 50, false, 10, 60},
        {"advance backwards", 30, false, -10, 20},
        {"set 0 gives 1", 30, true, 0, 1},
        {"set 100 gives 60", 30, true, 100, 60},
        {"set 12.5", 30, true, 12.5f, 12.5f},
        {"advance by NaN is ignored", 30, false, NAN, 30},
        {"advance by infinity is ignored", 30, false, INFINITY, 30},
        {"set NaN is ignored", 30, true, NAN, 30},
    };
    for (const time_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses its own Animator, and writing current_time directly sets the start
        // without going through set_current_time's limits.
        Animator a;
        a.current_time = c.start;
        if (c.set)
            a.set_current_time(c.value);
        else
            a.advance_animation(c.value);
        EXPECT_EQ(a.get_current_time(), c.expected);
    }
}

// Between keys the value is linear; before the first key the first key holds; after the last the
// last segment goes on, so keys 0 at t=0 and 10 at t=10 give 20 at t=20. Two keys at one time make
// a zero-length last segment, so the later key (20, 2, 0) holds at t=15.
TEST(Animator, KeysInterpolateHoldBeforeAndExtrapolateAfter)
{
    const std::vector<zv_bone_key> two = {{0, {0, 0, 0}}, {10, {10, 0, 0}}};
    const std::vector<zv_bone_key> same_time = {{0, {0, 0, 0}}, {10, {10, 0, 0}}, {10, {20, 2, 0}}};
    const std::vector<zv_bone_key> one = {{3, {1, 2, 3}}};
    struct key_case {
        const char *what;
        const std::vector<zv_bone_key> *keys;
        float t;
        point3_t expected;
    } cases[] = {
        {"halfway", &two, 5, {5, 0, 0}},
        {"at a key", &two, 10, {10, 0, 0}},
        {"after the last key the motion goes on", &two, 20, {20, 0, 0}},
        {"before the first key", &two, -5, {0, 0, 0}},
        {"keys of one time: the later holds after them", &same_time, 15, {20, 2, 0}},
        {"keys of one time: before them as usual", &same_time, 5, {5, 0, 0}},
        {"one key holds everywhere", &one, 100, {1, 2, 3}},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.what);
        point3_t v = bone_keys_value_at(*c.keys, c.t);
        EXPECT_POINT_EQ(v, c.expected.x, c.expected.y, c.expected.z);
    }
}

// The keys move the bone from 0 to 10 on x over ten time units, added to its rest x of 1: t=5
// gives 6, t=20 goes on to 21, and t=-5 holds the first key and gives 1. get_position_key_at(2) is
// past the two keys and gives null.
TEST_F(AnimatorTest, AKeyedBoneMovesAlongItsPositionKeys)
{
    ZVBone *b = bone("arm", "", {1, 0, 0});
    point3_t p0 = {0, 0, 0}, p10 = {10, 0, 0}, r0 = {0, 0, 0};
    zv_bone_add_position_key(b, 0, &p0);
    zv_bone_add_position_key(b, 10, &p10);
    zv_bone_add_rotation_key(b, 0, &r0);
    EXPECT_EQ(b->num_position_keys, 2);
    EXPECT_EQ(b->get_position_key_at(1)->time, 10);
    EXPECT_EQ(b->get_position_key_at(2), nullptr);
    ASSERT_EQ(link(), 1);
    init();
    EXPECT_POINT_EQ(origin(b), 1, 0, 0);
    for (float t : {5.0f, 20.0f, -5.0f}) {
        SCOPED_TRACE(t);
        b->advanceTo(t);
        EXPECT_POINT_EQ(origin(b), 1 + (t < 0 ? 0 : t), 0, 0);
    }
}

// still has no keys, so even at time 30 its world matrix equals its rest matrix. turning has
// rotation keys only, so it stays at (0, 1, 0) but is turned 0.5 about z, which puts sin 0.5 in
// m[1].
TEST_F(AnimatorTest, ABoneWithoutKeysStaysAtRest)
{
    ZVBone *root = bone("root", "", {0, 0, 0});
    ZVBone *still = bone("still", "root", {1, 2, 3}, {0, 0, 1});
    ZVBone *turning = bone("turning", "root", {0, 1, 0});
    point3_t r = {0, 0, 0.5f};
    zv_bone_add_rotation_key(turning, 0, &r);  // rotation keys only
    ASSERT_EQ(link(), 1);
    init();
    animator_set_current_time(30);
    for (int i = 0; i < 16; i++)
        EXPECT_FLOAT_EQ(still->world.m[i], still->rest.m[i]) << i;
    EXPECT_POINT_EQ(origin(root), 0, 0, 0);
    EXPECT_POINT_EQ(origin(turning), 0, 1, 0);  // turned in place
    EXPECT_NEAR(turning->world.m[1], sinf(0.5f), 1e-6);
}

// The parent is found even though its name differs in case. lower sits 1 along x from upper. At
// t=10 upper has turned pi/2 about z, moving lower to (0, 1). At t=5 it has turned pi/4, halfway,
// giving (cos pi/4, sin pi/4).
TEST_F(AnimatorTest, AChildFollowsItsTurningParent)
{
    ZVBone *upper = bone("Upper", "", {0, 0, 0});
    ZVBone *lower = bone("lower", "UPPER", {1, 0, 0});  // the parent's name in another case
    point3_t r0 = {0, 0, 0}, r10 = {0, 0, (float)M_PI / 2};
    zv_bone_add_rotation_key(upper, 0, &r0);
    zv_bone_add_rotation_key(upper, 10, &r10);
    ASSERT_EQ(link(), 1);
    EXPECT_EQ(lower->parent, upper);
    init();
    EXPECT_POINT_EQ(origin(lower), 1, 0, 0);
    animator_set_current_time(10);
    EXPECT_NEAR(origin(lower).x, 0, 1e-6);
    EXPECT_NEAR(origin(lower).y, 1, 1e-6);
    animator_set_current_time(5);
    EXPECT_NEAR(origin(lower).x, cosf((float)M_PI / 4), 1e-6);
    EXPECT_NEAR(origin(lower).y, sinf((float)M_PI / 4), 1e-6);
    // The rest transforms stay those of init.
    EXPECT_FLOAT_EQ(lower->rest.m[12], 1);
}

// Linking stops at orphan, the bone whose parent "nobody" does not exist, so later stays unlinked
// even though its parent "a" exists. The output holds a "BONE 0 " line but none for bone 1.
TEST_F(AnimatorTest, AMissingParentStopsTheLinkingThere)
{
    ZVBone *a = bone("a", "", {0, 0, 0});
    ZVBone *orphan = bone("orphan", "nobody", {0, 0, 0});
    ZVBone *later = bone("later", "a", {0, 0, 0});
    std::string printed;
    int result = 1;
    printed = stdout_of([&] { result = animator_link_bones(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(orphan->parent, nullptr);
    EXPECT_EQ(later->parent, nullptr);
    EXPECT_NE(printed.find("BONE 0 "), std::string::npos) << printed;
    EXPECT_EQ(printed.find("BONE 1 "), std::string::npos) << printed;
    (void)a;
}

// A 100-character name and parent name keep only their first 63 characters. get_bone_at gives the
// single bone at index 0 and null past it.
TEST_F(AnimatorTest, NamesAreCutToTheirField)
{
    const std::string long_name(100, 'n');
    ZVBone *b = bone(long_name.c_str(), long_name.c_str(), {0, 0, 0});
    EXPECT_EQ(std::string(b->name), long_name.substr(0, 63));
    EXPECT_EQ(std::string(b->parent_name), long_name.substr(0, 63));
    EXPECT_EQ(animator.get_bone_at(0), b);
    EXPECT_EQ(animator.get_bone_at(1), nullptr);
}

}  // namespace
