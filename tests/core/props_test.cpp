// Properties on materials and objects, the object resources that scripts
// set and read by name, and the command result they answer into.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/command_result.h"
#include "core/material.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/props.h"

namespace {

// Converts the command result to a std::string and turns a null result into the marker "<null>".
// Tests can then compare it directly, and "no answer" stays distinct from an empty answer.
std::string result_text()
{
    const char *r = command_result_get();
    return r ? r : "<null>";
}

// The setter returns 0 when it creates the property and 1 when it updates an existing one. An
// update changes only the value: the second call's type "int" is dropped and the type stays
// "string".
TEST(PropertyList, SettingTwiceKeepsOnePropertyWithTheFirstType)
{
    listitem *list = nullptr;
    EXPECT_EQ(zv_proplist_set_value(&list, "shader", "string", "metal"), 0);
    EXPECT_EQ(zv_proplist_set_value(&list, "shader", "int", "glass"), 1);
    // One entry after two sets shows that the second set found the first by name instead of
    // appending.
    ASSERT_EQ(list_count(list), 1);
    prop_t *p = zv_proplist_get_prop(list, "shader");
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->type, "string");
    EXPECT_STREQ(p->value, "glass");
    zv_proplist_free(&list);
    EXPECT_EQ(list, nullptr);
}

// Lookups compare whole names, case included. "col" and "Colour" are their own properties, and the
// prefix "colo" matches nothing even though "colour" starts with it.
TEST(PropertyList, NamesMatchExactlyAndNewOnesGoLast)
{
    listitem *list = nullptr;
    zv_proplist_set_value(&list, "colour", "string", "red");
    zv_proplist_set_value(&list, "col", "string", "short");
    zv_proplist_set_value(&list, "Colour", "string", "upper");
    EXPECT_STREQ(zv_proplist_get_value(list, "colour"), "red");
    EXPECT_STREQ(zv_proplist_get_value(list, "col"), "short");
    EXPECT_STREQ(zv_proplist_get_value(list, "Colour"), "upper");
    EXPECT_EQ(zv_proplist_get_value(list, "colo"), nullptr);
    EXPECT_EQ(zv_proplist_get_prop(list, "missing"), nullptr);
    // Indexing is zero-based, so index 2 is the third property set. That it is "Colour" shows new
    // names are appended at the tail.
    EXPECT_STREQ(((prop_t *)list_get_item(list, 2))->name, "Colour");
    zv_proplist_free(&list);
}

// Duplicating a null list gives null. Otherwise the copy is deep and in the same order: separate
// prop structs and separate value buffers with equal contents, so the two lists are freed
// independently.
TEST(PropertyList, DuplicateCopiesEveryStringInOrder)
{
    EXPECT_EQ(zv_proplist_duplicate(nullptr), nullptr);
    listitem *list = nullptr;
    zv_proplist_set_value(&list, "a", "int", "1");
    zv_proplist_set_value(&list, "b", "float", "2.5");
    listitem *copy = zv_proplist_duplicate(list);
    ASSERT_EQ(list_count(copy), 2);
    for (int i = 0; i < 2; i++) {
        prop_t *src = (prop_t *)list_get_item(list, i);
        prop_t *dup = (prop_t *)list_get_item(copy, i);
        EXPECT_NE(src, dup);
        EXPECT_STREQ(src->name, dup->name);
        EXPECT_STREQ(src->type, dup->type);
        EXPECT_STREQ(src->value, dup->value);
        // Distinct value pointers are what let both lists be freed below without releasing the
        // same string twice.
        EXPECT_NE(src->value, dup->value);
    }
    zv_proplist_free(&list);
    zv_proplist_free(&copy);
}

// A new property costs three counted allocations, one per string. The prop struct itself is not
// among the counted blocks: zv_prop_free releases only the three strings, and the struct goes
// through plain free.
TEST(PropertyList, PropFreeReleasesTheStringsOnly)
{
    int before = get_total_allocations();
    prop_t *p = zv_new_prop("n", "t", "v");
    EXPECT_EQ(get_total_allocations(), before + 3);
    zv_prop_free(p);
    // The count is back to its start once the strings are released, even though the struct is
    // still live.
    EXPECT_EQ(get_total_allocations(), before);
    free(p);
}

// A new material has no properties, and indexed access on an empty list gives null. Setting "a"
// again keeps the count at 2 and leaves "a" in its first place, so "b" stays at index 1. Indexes 2
// and -1 fall outside the list and give null.
TEST(MaterialProperties, CountAndIndexedAccess)
{
    material_t *m = new_material();
    EXPECT_EQ(zv_material_get_num_prop(m), 0);
    EXPECT_EQ(zv_material_get_prop_at(m, 0), nullptr);
    zv_material_set_prop_value(m, "a", "string", "x");
    zv_material_set_prop_value(m, "b", "string", "y");
    zv_material_set_prop_value(m, "a", "string", "z");
    EXPECT_EQ(zv_material_get_num_prop(m), 2);
    EXPECT_STREQ(zv_material_get_prop_value(m, "a"), "z");
    ASSERT_NE(zv_material_get_prop_at(m, 1), nullptr);
    EXPECT_STREQ(zv_material_get_prop_at(m, 1)->name, "b");
    EXPECT_EQ(zv_material_get_prop_at(m, 2), nullptr);
    EXPECT_EQ(zv_material_get_prop_at(m, -1), nullptr);
    // The material is taken apart by hand in three steps: its property list, its name, then the
    // struct itself through myfree.
    zv_proplist_free(&m->props);
    myfree(m->name);
    myfree(m);
}

// Object properties follow the list rules: 0 for a new name, 1 for an update. They live on
// obj->properties, where the count stays 1 after two sets of "tag".
TEST(ObjectProperties, LiveOnTheObjectList)
{
    object_t *obj = new_object(OBJECT_POLY);
    EXPECT_EQ(zv_object_get_prop_value(obj, "tag"), nullptr);
    EXPECT_EQ(zv_object_set_prop_value(obj, "tag", "string", "one"), 0);
    EXPECT_EQ(zv_object_set_prop_value(obj, "tag", "string", "two"), 1);
    EXPECT_STREQ(zv_object_get_prop_value(obj, "tag"), "two");
    EXPECT_EQ(list_count(obj->properties), 1);
    object_free(obj);  // releases the property list too
}

// The core class is a root class (no superclass) with exactly six resources in a fixed order. Each
// resource's class_name equals its name, and offset and size map it onto the matching object_t
// field.
TEST(Resources, CoreClassNamesSixObjectFields)
{
    EXPECT_STREQ(ZVCoreObjectClass.class_name, "Core");
    EXPECT_EQ(ZVCoreObjectClass.superclass, nullptr);
    // Expected sizes: a pointer for each string field, 12 bytes for the point (x, y and z floats
    // in the tests below), 4 for the float and 1 for the uchar.
    struct {
        const char *name, *type;
        size_t offset;
        int size;
    } expected[] = {
        {"name", "string", offsetof(object_t, name), (int)sizeof(char *)},
        {"data", "string", offsetof(object_t, data), (int)sizeof(char *)},
        {"url", "string", offsetof(object_t, url), (int)sizeof(char *)},
        {"loc", "point", offsetof(object_t, loc), 12},
        {"crease", "float", offsetof(object_t, crease), 4},
        {"subdivision_level", "uchar", offsetof(object_t, subdivision_level), 1},
    };
    // ASSERT rather than EXPECT, so the loop below never reads past the class's resource array.
    ASSERT_EQ(ZVCoreObjectClass.num_resources, 6);
    for (int i = 0; i < 6; i++) {
        const _ZVResource &r = ZVCoreObjectClass.resources[i];
        EXPECT_STREQ(r.name, expected[i].name);
        EXPECT_STREQ(r.class_name, expected[i].name);
        EXPECT_STREQ(r.type, expected[i].type);
        EXPECT_EQ((size_t)r.offset, expected[i].offset);
        EXPECT_EQ(r.size, expected[i].size);
    }
}

// An object of the core class plus a test class that adds the resource
// types the core class does not use.
class ResourceTest : public testing::Test {
protected:
    // Three resources laid over fields object_t already has. "flag" (boolean) and "count" (int)
    // both map to the int has_texture, so both parsers can be watched on one field. "odd" declares
    // the type "colour" over crease, a type the setter and getter do not handle.
    _ZVResource extra_resources[3] = {
        {(char *)"flag", (char *)"flag", (char *)"boolean", (int)sizeof(int),
         (int)offsetof(object_t, has_texture), 0, nullptr},
        {(char *)"count", (char *)"count", (char *)"int", (int)sizeof(int),
         (int)offsetof(object_t, has_texture), 0, nullptr},
        {(char *)"odd", (char *)"odd", (char *)"colour", 4, (int)offsetof(object_t, crease), 0,
         nullptr},
    };
    // Fields in order: no superclass, the name "Extra", the resource array and its count of 3.
    // Tests point obj->objclass here to reach those resources.
    _ZVObjectClass extra_class = {nullptr, (char *)"Extra", extra_resources, 3};
    object_t *obj = nullptr;

    void SetUp() override
    {
        // Each test gets a fresh poly object, and the command result starts empty.
        obj = new_object(OBJECT_POLY);
        command_result_clear();
    }
    void TearDown() override
    {
        // The class is put back to the core one before the free, so every object is freed with the
        // class it was created with, whichever class the test switched to.
        obj->objclass = &ZVCoreObjectClass;
        object_free(obj);
        command_result_clear();
    }

    // Runs the setter with stdout captured and returns what it printed. An empty string means the
    // text was accepted; otherwise it is the refusal line.
    std::string set(const char *name, const char *text)
    {
        testing::internal::CaptureStdout();
        zv_object_set_value_from_string(obj, name, text);
        return testing::internal::GetCapturedStdout();
    }
    // Clears the command result first so the answer holds only this call's output. The getter must
    // print nothing, and the answer is read back through result_text.
    std::string get(const char *name)
    {
        command_result_clear();
        testing::internal::CaptureStdout();
        command_object_get_value_as_string(obj, name);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "") << name;
        return result_text();
    }
};

TEST_F(ResourceTest, NewObjectsUseTheCoreClass)
{
    EXPECT_EQ(obj->objclass, &ZVCoreObjectClass);
    // Resource lookup matches whole names: "crease" is the fifth entry (index 4), while its prefix
    // "creas" finds nothing.
    EXPECT_EQ(zv_object_get_resource(obj, "crease"), &ZVCoreObjectClass.resources[4]);
    EXPECT_EQ(zv_object_get_resource(obj, "creas"), nullptr);
}

TEST_F(ResourceTest, SetFromTextByType)
{
    // 300 does not fit in the uchar field and is not refused. Only the low byte is kept: 300 - 256
    // = 44.
    EXPECT_EQ(set("subdivision_level", "300"), "");
    EXPECT_EQ(obj->subdivision_level, 44);  // the low byte
    EXPECT_EQ(get("subdivision_level"), "44");

    set("crease", "12.5");
    EXPECT_EQ(obj->crease, 12.5f);
    // Floats are answered in six-decimal form, so 12.5 reads back as "12.500000".
    EXPECT_EQ(get("crease"), "12.500000");
    set("crease", "not a number");
    // Text that is not a number stores 0 rather than keeping the previous 12.5.
    EXPECT_EQ(obj->crease, 0.0f);

    set("loc", "1 2.5 -3");
    EXPECT_EQ(obj->loc.x, 1.0f);
    EXPECT_EQ(obj->loc.y, 2.5f);
    EXPECT_EQ(obj->loc.z, -3.0f);
    // A point is three space-separated numbers, and it is answered in the shortest form of each,
    // so "1 2.5 -3" round-trips unchanged.
    EXPECT_EQ(get("loc"), "1 2.5 -3");

    set("data", "some data");
    EXPECT_STREQ(obj->data, "some data");
    EXPECT_EQ(get("data"), "some data");
}

// The name setter stores its own copy of the text. Replacing "first" with "second" and then
// changing the caller's buffer leaves obj->name reading "second".
TEST_F(ResourceTest, NameIsReplacedByACopy)
{
    set("name", "first");
    char text[] = "second";
    set("name", text);
    EXPECT_NE(obj->name, text);
    text[0] = 'X';
    EXPECT_STREQ(obj->name, "second");
    EXPECT_EQ(get("name"), "second");
}

// A null string field appends nothing to the command result, which therefore stays null rather
// than becoming an empty string.
TEST_F(ResourceTest, UnsetStringAnswersNothing)
{
    obj->url = nullptr;
    EXPECT_EQ(get("url"), "<null>");
}

// Boolean text is matched without regard to case ("TRUE", "True", "FaLsE"), and the digits 0 and 1
// are also accepted. The stored value is always 0 or 1, and it is answered the same way.
TEST_F(ResourceTest, BooleanAndIntTexts)
{
    obj->objclass = &extra_class;
    struct {
        const char *text;
        int stored;
    } cases[] = {{"TRUE", 1}, {"false", 0}, {"True", 1}, {"0", 0}, {"1", 1}, {"FaLsE", 0}};
    for (const auto &c : cases) {
        // has_texture is reset to 7 before each case, so reading 0 or 1 afterwards proves the
        // setter wrote the field.
        obj->has_texture = 7;
        EXPECT_EQ(set("flag", c.text), "") << c.text;
        EXPECT_EQ(obj->has_texture, c.stored) << c.text;
        EXPECT_EQ(get("flag"), std::to_string(c.stored));
    }
    set("count", "-42");
    EXPECT_EQ(obj->has_texture, -42);
    EXPECT_EQ(get("count"), "-42");
    set("count", "x9");
    EXPECT_EQ(obj->has_texture, 0);
}

// Unlike int and float, boolean and point text is checked. Rejected text prints one line naming
// the value and the resource, and leaves the field as it was.
TEST_F(ResourceTest, RefusedTextChangesNothing)
{
    obj->objclass = &extra_class;
    obj->has_texture = 7;
    // Only whole words pass: "yes", the empty string, "2" and "true" with a trailing space are all
    // refused.
    for (const char *text : {"yes", "", "2", "true "}) {
        std::string out = set("flag", text);
        EXPECT_EQ(out, std::string("zv_object_set_value_from_string: invalid boolean ") + text +
                           " for resource flag\n");
        EXPECT_EQ(obj->has_texture, 7) << text;
    }

    obj->objclass = &ZVCoreObjectClass;
    obj->loc = {4, 5, 6};
    // Two numbers are one short of a point. The refusal leaves all three coordinates of (4, 5, 6)
    // in place rather than writing a partial point.
    EXPECT_EQ(set("loc", "1 2"),
              "zv_object_set_value_from_string: invalid point 1 2 for resource loc\n");
    EXPECT_EQ(obj->loc.x, 4.0f);
    EXPECT_EQ(obj->loc.y, 5.0f);
    EXPECT_EQ(obj->loc.z, 6.0f);
}

TEST_F(ResourceTest, UnknownNamesAndTypesPrintAndChangeNothing)
{
    // An unknown name prints the same "not found" line for a set and for a get.
    EXPECT_EQ(set("colour", "1"), "resource colour not found in object\n");

    command_result_clear();
    testing::internal::CaptureStdout();
    command_object_get_value_as_string(obj, "colour");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "resource colour not found in object\n");
    // The failed get appends nothing, so the result stays null.
    EXPECT_EQ(command_result_get(), nullptr);

    obj->objclass = &extra_class;
    obj->crease = 3;
    // An unknown resource type is refused by name in the setter, and crease, which "odd" overlays,
    // keeps its 3.
    EXPECT_EQ(set("odd", "1"),
              "zv_object_set_value_from_string: unknown resource type colour for resource odd\n");
    testing::internal::CaptureStdout();
    float value = 9;
    // The raw copy also refuses the "colour" type, so the 9 in value never reaches crease. The
    // getter then prints its own line, and both lines are checked in this order.
    copy_res_value_to_object(obj, &extra_resources[2], &value);
    command_object_get_value_as_string(obj, "odd");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "copy_res_value_to_object: unknown resource type colour for resource odd\n"
              "unknown resource type in command_object_get_value_as_string\n");
    EXPECT_EQ(obj->crease, 3.0f);

    testing::internal::CaptureStdout();
    // A null object is reported with the resource name and the text, and nothing else is touched.
    zv_object_set_value_from_string(nullptr, "name", "x");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "zv_object_set_value_from_string - NULL object passed to set resource name to x\n");
}

// ZVSetValues takes name and pointer pairs plus their count. Each pointer gives the value in the
// field's own form: a char pointer for the string, a point3_t, a float and an unsigned char. A
// name the class lacks is skipped.
TEST_F(ResourceTest, SetValuesFromArgs)
{
    point3_t loc = {7, 8, 9};
    float crease = 45;
    unsigned char level = 2;
    Arg args[] = {
        {(char *)"name", (void *)"from args"},
        {(char *)"loc", &loc},
        {(char *)"crease", &crease},
        {(char *)"subdivision_level", &level},
        {(char *)"nothing", &crease},  // no such resource: ignored
    };
    ZVSetValues(obj, args, 5);
    EXPECT_STREQ(obj->name, "from args");
    EXPECT_EQ(obj->loc.y, 8.0f);
    EXPECT_EQ(obj->crease, 45.0f);
    EXPECT_EQ(obj->subdivision_level, 2);

    // Sized for the largest value read here. get_res_value_from_object copies the field's raw
    // bytes, so the result is compared with memcmp.
    char out[sizeof(point3_t)];
    get_res_value_from_object(obj, zv_object_get_resource(obj, "loc"), out);
    EXPECT_EQ(memcmp(out, &loc, sizeof loc), 0);
}

// After a clear the result is null, and appending a null string leaves it null. Ints, strings and
// floats are then joined with no separators of their own; the float uses the six-decimal form.
TEST(CommandResult, AppendsInTheCommandFormats)
{
    command_result_clear();
    EXPECT_EQ(command_result_get(), nullptr);
    command_result_append_string(nullptr);
    EXPECT_EQ(command_result_get(), nullptr);
    command_result_append_int(-3);
    command_result_append_string(" ");
    command_result_append_float(0.5f);
    EXPECT_EQ(result_text(), "-3 0.500000");

    // Long answers keep every piece.
    std::string expected = result_text();
    // 2000 numbers and spaces build an answer thousands of characters long, and every piece must
    // still be there at the end.
    for (int i = 0; i < 2000; i++) {
        command_result_append_int(i);
        command_result_append_string(" ");
        expected += std::to_string(i) + " ";
    }
    EXPECT_EQ(result_text(), expected);
    // Clearing returns the result to null, not to an empty string.
    command_result_clear();
    EXPECT_EQ(command_result_get(), nullptr);
}

}  // namespace
