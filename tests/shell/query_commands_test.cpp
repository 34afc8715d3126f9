// The query and object commands on a small world: the tree, an object's
// lists and fields, the selection, lights, the model summary, the version
// and the registries; ids that name nothing; the direct object setters and
// the named resources; clearing, loading and saving the model.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/hidelock.h"
#include "core/lights.h"
#include "core/object.h"
#include "core/object_ids.h"
#include "core/surface.h"
#include "core/world.h"
#include "model_commands_fixture.h"
#include "view/frame/coords.h"

namespace {

using strings = std::vector<std::string>;

// Converts an object's numeric id to the decimal text that the commands take as an argument and
// print as an answer.
std::string id(const object_t *obj) { return std::to_string(object_id(obj)); }

// Builds the text that a list command is expected to print: the data pointer of each item as an
// unsigned decimal, each one followed by a space. A null list gives "", and two items give "A B "
// with a trailing space.
std::string address_ids(listitem *items)
{
    std::string out;
    for (; items; items = items->next)
        out += std::to_string((unsigned long long)(uintptr_t)items->data) + " ";
    return out;
}

// The world: a group (a unit cube and a quad), a light, then a quad.
class Queries : public ModelCommandsTest {
protected:
    // The order of building fixes the order of the world's children: group, light, quad. The cube
    // and the inner quad are fetched from the group by position, 0 and then 1. The light is
    // renamed "lamp" because the summary and kid_names tests expect that name.
    void SetUp() override
    {
        ModelCommandsTest::SetUp();
        group = make_group_of_two(world);
        cube = object_get_kid_at(group, 0);
        inner_quad = object_get_kid_at(group, 1);
        light = make_light(world, {1, 2, 3});
        quad = make_quad(world);
        object_set_name(light, "lamp");
    }

    // Stay null until SetUp runs; every test reads them only after SetUp.
    object_t *group = nullptr, *cube = nullptr, *inner_quad = nullptr, *light = nullptr, *quad = nullptr;
};

// Child lists end with a space after each id, so a leaf such as the quad answers "".
TEST_F(Queries, TheTreeByIds)
{
    EXPECT_EQ(run({"get_world"}), id(world));
    EXPECT_EQ(run({"object_get_children", id(world)}), id(group) + " " + id(light) + " " + id(quad) + " ");
    EXPECT_EQ(run({"object_get_children", id(group)}), id(cube) + " " + id(inner_quad) + " ");
    EXPECT_EQ(run({"object_get_children", id(quad)}), "");
    EXPECT_EQ(run({"get_lights"}), id(light) + " ");

    // An object of the OBJECT_CUBE_OLD type is added to the world to show the text that a type
    // without a name of its own gets, spelled exactly as the command prints it.
    object_t *old_cube = new_object(OBJECT_CUBE_OLD);
    object_add_child(world, old_cube);
    // Pairs of object and expected type text; a quad reports "poly".
    const std::pair<object_t *, const char *> types[] = {
        {world, "world"}, {group, "group"}, {light, "light"}, {quad, "poly"}, {old_cube, "uknkown"}};
    for (auto &t : types)
        EXPECT_EQ(run({"object_get_type", id(t.first)}), t.second);
}

TEST_F(Queries, AnObjectsFieldsAndLists)
{
    // A URL with a space and userdata with a newline and quotes come back unchanged, so the
    // getters neither quote nor escape their answers.
    object_set_url(quad, "http://example.org/a b");
    object_set_userdata(quad, "line one\nline \"two\"");
    // A centre of 1.5, -2, 1e7 prints as "1.5 -2 1e+07" in a short form, while the crease angle
    // below prints with six decimals.
    quad->loc = {1.5f, -2, 1e7f};
    EXPECT_EQ(run({"object_get_name", id(quad)}), "quad");
    // object_get_name answers "" for the world, even though get_info lists the world as "WORLD".
    EXPECT_EQ(run({"object_get_name", id(world)}), "");
    EXPECT_EQ(run({"object_get_url", id(quad)}), "http://example.org/a b");
    EXPECT_EQ(run({"object_get_data", id(quad)}), "line one\nline \"two\"");
    EXPECT_EQ(run({"object_get_url", id(cube)}), "");
    EXPECT_EQ(run({"object_get_centre", id(quad)}), "1.5 -2 1e+07");
    EXPECT_EQ(run({"object_get_crease_angle", id(quad)}), "45.000000");
    EXPECT_EQ(run({"object_get_subdivision_level", id(quad)}), "0");
    // Surfaces and vertices are listed by address, so the expected text comes from the object's
    // own lists.
    EXPECT_EQ(run({"object_get_surfaces", id(cube)}), address_ids(cube->surfaces));
    EXPECT_EQ(run({"object_get_vertices", id(cube)}), address_ids(cube->vertices));
    // A group holds no vertices of its own, so it answers "".
    EXPECT_EQ(run({"object_get_vertices", id(group)}), "");
}

// Every command that takes an id answers safely for ids that name nothing:
// none at all, a deleted object, and a live object outside the world.
TEST_F(Queries, IdsThatNameNoObjectOfTheWorld)
{
    // The id is read before object_free, so the test can pass an id that once named an object.
    object_t *gone = new_object(OBJECT_POLY);
    int gone_id = object_id(gone);
    object_free(gone);
    // make_quad with no parent gives a live object that no world holds; the test frees it at the
    // end.
    object_t *outside = make_quad(nullptr);
    object_set_name(outside, "outside");
    // Covers no object (0), a negative id, a large unused id, text that is not a number, a freed
    // object and an object outside the world.
    const strings bad_ids = {"0", "-1", "999999999", "not a number", std::to_string(gone_id), id(outside)};

    // Each entry holds the command words without the id; the loop puts the id at position 1, so
    // "object_get_value" gets the id before "name".
    const std::vector<strings> getters = {
        {"object_get_children"}, {"object_get_type"},    {"object_get_name"},
        {"object_get_surfaces"}, {"object_get_vertices"}, {"object_get_centre"},
        {"object_get_url"},      {"object_get_data"},    {"object_get_crease_angle"},
        {"object_get_subdivision_level"}, {"object_get_value", "name"}, {"object_get_hide_lock"},
    };
    const std::vector<strings> setters = {
        {"object_set_data", "x"},  {"object_set_crease_angle", "10"}, {"object_set_subdivision_level", "1"},
        {"object_calc_normals"},   {"object_move_to_head"},           {"object_hide"},
        {"object_unhide"},         {"object_select"},                 {"object_deselect"},
        {"object_set_value", "name", "renamed"},
    };
    // Every bad id is tried with every getter and every setter.
    for (const std::string &bad : bad_ids) {
        SCOPED_TRACE(bad);
        for (strings words : getters) {
            words.insert(words.begin() + 1, bad);
            // Both the answer and anything printed to stdout must be empty; a getter may neither
            // answer nor print an error.
            EXPECT_EQ(stdout_of([&] { EXPECT_EQ(run(words), "") << words[0]; }), "");
        }
        // Yes/no questions answer "false" instead of "".
        EXPECT_EQ(run({"object_is_selected", bad}), "false");
        EXPECT_EQ(run({"object_is_visible", bad}), "false");
        // Only the answer of each setter is checked here; the checks after the loop confirm that
        // nothing changed.
        for (strings words : setters) {
            words.insert(words.begin() + 1, bad);
            EXPECT_EQ(run(words), "") << words[0];
        }
    }
    // The setters left the outside object's name and data alone, recorded no undo step, selected
    // nothing and hid nothing.
    EXPECT_STREQ(outside->name, "outside");
    EXPECT_EQ(outside->data, nullptr);
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(selection_get_num_objects(), 0);
    EXPECT_EQ(objects_are_hidden, 0);
    // No world holds this object, so the test frees it itself.
    object_free(outside);
}

TEST_F(Queries, TheSelection)
{
    EXPECT_EQ(run({"selection_get_num_objects"}), "0");
    EXPECT_EQ(run({"get_selected_objects"}), "");
    // With nothing selected, the size and centre are "0 0 0" and the current object is "0",
    // meaning none.
    EXPECT_EQ(run({"get_selection_size"}), "0 0 0");
    EXPECT_EQ(run({"get_selection_centre"}), "0 0 0");
    EXPECT_EQ(run({"get_current_object"}), "0");

    set_new_select_mode(SELECT_MODE_OBJECT);
    run({"object_select", id(quad)});
    EXPECT_EQ(run({"selection_get_num_objects"}), "1");
    EXPECT_EQ(run({"selection_get_num_vertices"}), "0");
    EXPECT_EQ(run({"selection_get_num_surfaces"}), "0");
    EXPECT_EQ(run({"get_selected_objects"}), id(quad) + " ");
    EXPECT_EQ(run({"get_current_object"}), id(quad));
    EXPECT_EQ(run({"object_is_selected", id(quad)}), "true");
    EXPECT_EQ(run({"object_is_selected", id(cube)}), "false");
    // A size of 1 1 0 and a centre of 0.5 0.5 0 mean the quad spans 0 to 1 in x and y on the z = 0
    // plane.
    EXPECT_EQ(run({"get_selection_size"}), "1 1 0");
    EXPECT_EQ(run({"get_selection_centre"}), "0.5 0.5 0");

    run({"object_select", id(cube)});
    EXPECT_EQ(run({"get_selected_objects"}), id(quad) + " " + id(cube) + " ");  // reverse tree order
    run({"object_deselect", id(quad)});
    EXPECT_EQ(run({"get_selected_objects"}), id(cube) + " ");

    // In surface mode, selecting the quad's surfaces counts one surface, but get_selected_objects
    // lists only objects selected whole, so it answers "".
    set_new_select_mode(SELECT_MODE_SURFACE);
    clear_selection();
    zv_selection_select_surfacelist(quad->surfaces);
    EXPECT_EQ(run({"selection_get_num_surfaces"}), "1");
    EXPECT_EQ(run({"get_selected_objects"}), "");
}

TEST_F(Queries, ModelSummary)
{
    set_new_select_mode(SELECT_MODE_OBJECT);
    zv_select_object(quad);
    // An object with children prints as "Group" and each level is indented by 8 spaces; the
    // selected quad ends with "*". Totals: 6 objects (world, group, cube, two quads, lamp),
    // surfaces 6+1+1 = 8, vertices 8+4+4 = 16.
    EXPECT_EQ(run({"get_info"}), "Group  \"WORLD\", v 0, s 0, kids 3 \n"
                                 "        Group  \"group\", v 0, s 0, kids 2 \n"
                                 "                Object \"cube\", v 8, s 6, kids 0 \n"
                                 "                Object \"quad\", v 4, s 1, kids 0 \n"
                                 "        Object \"lamp\", v 0, s 0, kids 0 \n"
                                 "        Object \"quad\", v 4, s 1, kids 0 *\n"
                                 "\nTotal objects: 6   surfaces: 8   vertices: 16\n");

    // A stored count that disagrees with its list is reported.
    cube->numvert++;
    // The stored numvert is now 9 while the cube's list holds 8. The line still shows v 8, so it
    // counts the list, and the warning gives both numbers.
    std::string info = run({"get_info"});
    // The count is restored before any expectation runs, so a failure cannot leave the cube
    // inconsistent for teardown.
    cube->numvert--;
    EXPECT_NE(info.find("Object \"cube\", v 8, s 6, kids 0 \n**** warning - numvert count is different to number "
                        "of actual vertices (8 instead of 9 )- please report this problem to Halvex.\n"),
              std::string::npos)
        << info;
}

TEST_F(Queries, ModelSummaryOfAnEmptyModel)
{
    // After clear_all only the empty world remains. It prints as "Object" and counts as 1 object.
    run({"clear_all"});
    EXPECT_EQ(run({"get_info"}), "Object \"WORLD\", v 0, s 0, kids 0 \n"
                                 "\nTotal objects: 1   surfaces: 0   vertices: 0\n");
}

TEST_F(Queries, ModelSummaryNamesASubdivisionPreview)
{
    // Level 1 creates the quad's subdivision preview. The expected bracket takes its counts from
    // that preview instead of fixed numbers.
    run({"object_set_subdivision_level", id(quad), "1"});
    ASSERT_NE(quad->subdivision, nullptr);
    std::string info = run({"get_info"});
    EXPECT_NE(info.find("Object \"quad\", v 4, s 1, kids 0 [subdivided  v " +
                        std::to_string(quad->subdivision->numvert) + ", s " +
                        std::to_string(quad->subdivision->numsurf) + "] \n"),
              std::string::npos)
        << info;
}

TEST_F(Queries, DirectSettersOfOneObject)
{
    run({"object_set_data", id(quad), "some data"});
    EXPECT_STREQ(quad->data, "some data");
    run({"object_set_crease_angle", id(quad), "12.5"});
    // The crease angle is read back with six decimals.
    EXPECT_EQ(run({"object_get_crease_angle", id(quad)}), "12.500000");

    run({"object_set_subdivision_level", id(quad), "2"});
    EXPECT_EQ(run({"object_get_subdivision_level", id(quad)}), "2");
    // A change of subdivision level is one undo step with this label, and undoing it brings the
    // level back to 0.
    EXPECT_EQ(undo_label(), "change subdivision level");
    UNDO();
    EXPECT_EQ(run({"object_get_subdivision_level", id(quad)}), "0");

    run({"object_move_to_head", id(quad)});
    // The quad moves to the front and the other children keep their order.
    EXPECT_EQ(kid_names(world), (strings{"quad", "group", "lamp"}));

    // Normals are brought up to date with the preference on.
    prefs.recalc_normals = 1;
    // The first surface of the quad is given a wrong normal, so the expected (0, 0, 1) can only
    // come from the recalculation.
    surface_t *s = static_cast<surface_t *>(quad->surfaces->data);
    s->normal = {5, 5, 5};
    run({"object_calc_normals", id(quad)});
    EXPECT_POINT_EQ(s->normal, 0, 0, 1);
}

// object_is_visible answers "true" for an object that is hidden or locked and "false" for one that
// is in reach, as each step below shows.
TEST_F(Queries, HidingAndTheOutOfReachQuestion)
{
    set_new_select_mode(SELECT_MODE_OBJECT);
    clear_all_undos();
    zv_select_object(cube);
    EXPECT_EQ(run({"object_is_visible", id(cube)}), "false");
    // Hiding the group hides both of its children, drops the selected cube from the selection and
    // sets objects_are_hidden. None of this is recorded as an undo step.
    run({"object_hide", id(group)});
    EXPECT_EQ(selection_get_num_objects(), 0);
    EXPECT_FALSE(cube->flags & OBJECT_VISIBLE);
    EXPECT_FALSE(inner_quad->flags & OBJECT_VISIBLE);
    EXPECT_EQ(objects_are_hidden, 1);
    EXPECT_EQ(run({"object_is_visible", id(cube)}), "true");
    run({"object_unhide", id(group)});
    EXPECT_TRUE(cube->flags & OBJECT_VISIBLE);
    EXPECT_EQ(run({"object_is_visible", id(cube)}), "false");
    object_set_locked(quad, 1);
    EXPECT_EQ(run({"object_is_visible", id(quad)}), "true");
    EXPECT_EQ(undo_count, 0);
    // Resets the shared hide and lock state so later tests start clear.
    reset_hide_lock();
}

// The hierarchy window's question: hidden and locked told apart, hiding a
// group hiding what it holds.
TEST_F(Queries, HiddenAndLockedToldApart)
{
    // The answer is "" when the object is neither hidden nor locked, and otherwise "hidden",
    // "locked" or both joined by a space.
    EXPECT_EQ(run({"object_get_hide_lock", id(cube)}), "");
    run({"object_hide", id(group)});
    EXPECT_EQ(run({"object_get_hide_lock", id(cube)}), "hidden");
    object_set_locked(cube, 1);
    EXPECT_EQ(run({"object_get_hide_lock", id(cube)}), "hidden locked");
    run({"object_unhide", id(group)});
    // Unhiding the group clears the cube's hidden state but leaves its lock in place.
    EXPECT_EQ(run({"object_get_hide_lock", id(cube)}), "locked");
    EXPECT_EQ(run({"object_get_hide_lock", id(quad)}), "");
    reset_hide_lock();
}

TEST_F(Queries, TheCurrentObject)
{
    // Without a current object nothing changes.
    run({"set_current_object_name", "nobody"});
    // With no current object the default prints as "1.0 1.0 0.0 0.0", in a shorter form than the
    // six decimals used for a real object below.
    EXPECT_EQ(run({"get_texture_repoff"}), "1.0 1.0 0.0 0.0");

    set_new_select_mode(SELECT_MODE_OBJECT);
    zv_select_object(quad);
    // Once selection_changed has announced the selection, the current-object setters act on the
    // quad.
    selection_changed("test");
    run({"set_current_object_name", "renamed"});
    run({"set_current_object_url", "u"});
    run({"set_current_object_data", "d"});
    EXPECT_STREQ(quad->name, "renamed");
    EXPECT_STREQ(quad->url, "u");
    EXPECT_STREQ(quad->data, "d");
    object_set_texture_repeat(quad, 2, 3);
    object_set_texture_offset(quad, 0.5f, 0.25f);
    // The answer gives the repeat first (2, 3) and then the offset (0.5, 0.25), each with six
    // decimals.
    EXPECT_EQ(run({"get_texture_repoff"}), "2.000000 3.000000 0.500000 0.250000");

    // A current object taken out of the world is none.
    object_remove_child_nocleanup(world, quad);
    // The rename to "again" is ignored because the quad is no longer in the world.
    run({"set_current_object_name", "again"});
    EXPECT_STREQ(quad->name, "renamed");
    EXPECT_EQ(run({"get_current_object"}), "0");
    // Puts the quad back so the world holds it again for the rest of the fixture.
    object_add_child(world, quad);
}

TEST_F(Queries, NamedResources)
{
    // Resources are addressed by name: "loc" takes three numbers, "name" takes text and "crease"
    // reads back with six decimals.
    run({"object_set_value", id(quad), "loc", "1 2 3"});
    EXPECT_POINT_EQ(quad->loc, 1, 2, 3);
    EXPECT_EQ(run({"object_get_value", id(quad), "loc"}), "1 2 3");
    run({"object_set_value", id(quad), "name", "new name"});
    EXPECT_EQ(run({"object_get_value", id(quad), "name"}), "new name");
    run({"object_set_value", id(quad), "crease", "30"});
    EXPECT_EQ(run({"object_get_value", id(quad), "crease"}), "30.000000");
    // An unknown resource answers "" and prints a notice on stdout.
    std::string printed = stdout_of([&] { EXPECT_EQ(run({"object_get_value", id(quad), "colour"}), ""); });
    EXPECT_EQ(printed, "resource colour not found in object\n");
}

TEST_F(Queries, VersionPlatformAndRegistries)
{
    EXPECT_EQ(run({"get_version_string"}), "ZORV 4.0f");
    EXPECT_EQ(run({"get_version_number"}), "4.000000");
    EXPECT_EQ(run({"get_platform"}), "Linux");

    // This importer has no import function, because only the information text is checked. Each
    // line is the suffix, description and info separated by two tabs.
    zv_register_file_importer("ZV", ".zv", "ZORV", nullptr, "internal, ZVFile version 11.1, by Halvex");
    EXPECT_EQ(run({"get_importer_info"}), "Importers:\n\n.zv\t\tZORV\t\tinternal, ZVFile version 11.1, by Halvex\n");
    EXPECT_EQ(run({"get_exporter_info"}), "Exporters:\n\n");
    EXPECT_EQ(run({"exporters_get_names"}), "");

    // A lambda without captures converts to the writer function pointer; it always reports
    // success.
    auto write = [](char *, object_t *) { return 1; };
    zv_register_file_exporter("POV", ".pov", "Povray", write, nullptr);
    zv_register_file_exporter("Q\"X", ".q .\"r", "say \"hi\" \\", write, nullptr);
    EXPECT_EQ(run({"exporters_get_names"}), "\"POV\" \"Q\\\"X\" ");
    EXPECT_EQ(run({"exporters_get_descs"}), "\" Povray\" \" say \\\"hi\\\" \\\\\" ");
    EXPECT_EQ(run({"exporters_get_suffixes"}), "\".pov\" \".q .\\\"r\" ");
}

// object_subdivision splits the selected quad into 4 surfaces in one "subdivide" step. The level
// is then reset directly so that level 1 makes a new preview, which commit_subdivisions turns into
// 16 surfaces.
TEST_F(Queries, SubdivisionRowsReachTheirHandlers)
{
    set_new_select_mode(SELECT_MODE_OBJECT);
    zv_select_object(quad);
    run({"object_subdivision"});
    EXPECT_EQ(undo_label(), "subdivide");
    EXPECT_EQ(quad->numsurf, 4);
    quad->subdivision_level = 0;
    run({"object_set_subdivision_level", id(quad), "1"});
    zv_select_object(quad);
    run({"commit_subdivisions"});
    EXPECT_EQ(undo_label(), "commit subdivisions");
    EXPECT_EQ(quad->numsurf, 16);
}

// ---- the whole model ----

TEST_F(Queries, ClearAllReplacesTheModelAndForgetsTheHistory)
{
    // Builds history to be wiped: hide_selected records a step, undoing it leaves a redo record,
    // and locking the cube sets the lock state.
    set_new_select_mode(SELECT_MODE_OBJECT);
    select_all();
    hide_selected();
    std::string old_world = id(world), old_quad = id(quad);
    ASSERT_GT(undo_count, 0);
    UNDO();
    ASSERT_NE(redo_records(), nullptr);
    object_set_locked(cube, 1);

    // Empties the recorded hook calls so that texts_of sees only what clear_all sends.
    headless_clear();
    run({"clear_all"});
    EXPECT_EQ(world->kids, nullptr);
    EXPECT_EQ(world->type, OBJECT_WORLD);
    // clear_all makes a new world with a new id, and the old quad's id no longer names anything.
    EXPECT_NE(id(world), old_world);
    EXPECT_EQ(run({"object_get_name", old_quad}), "");
    EXPECT_EQ(undo_count, 0);
    EXPECT_EQ(undo_records(), nullptr);
    EXPECT_EQ(redo_records(), nullptr);
    EXPECT_EQ(objects_are_hidden, 0);
    EXPECT_EQ(objects_are_locked, 0);
    EXPECT_EQ(lights, nullptr);
    EXPECT_EQ(selection_get_num_objects(), 0);
    // The undo and redo labels are each set once, to "".
    EXPECT_EQ(texts_of("set_undo_string"), strings{""});
    EXPECT_EQ(texts_of("set_redo_string"), strings{""});
    // Undo and redo now have nothing to act on.
    UNDO();
    REDO();
    EXPECT_EQ(world->kids, nullptr);
}

TEST_F(Queries, SaveThenLoadTheNativeFile)
{
    // load_zv needs the native importer to be registered.
    zv_register_internal_file_importers();
    std::string file = path("model.zv");
    headless_clear();
    // save_zv answers "1" and prints a confirmation. The status line first says that it is saving
    // and is blanked to " " at the end.
    EXPECT_EQ(stdout_of([&] { EXPECT_EQ(run({"save_zv", file}), "1"); }), "written file " + file + " OK\n");
    strings shown = texts_of("display_message");
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "Saving ZORV file...");
    EXPECT_EQ(shown.back(), " ");

    run({"clear_all"});
    headless_clear();
    // load_zv answers "" on success and rebuilds the saved tree in its saved order.
    EXPECT_EQ(run({"load_zv", file}), "");
    EXPECT_EQ(texts_of("display_message").front(), "Loading ZORV file...");
    EXPECT_EQ(kid_names(world), (strings{"group", "lamp", "quad"}));
    EXPECT_EQ(kid_names(object_get_kid_at(world, 0)), (strings{"cube", "quad"}));
    // The loaded lamp, at position 1, is in the lights list again.
    EXPECT_EQ(run({"get_lights"}), id(object_get_kid_at(world, 1)) + " ");
    EXPECT_EQ(undo_label(), "load file");
    // The load is a single "load file" step.
    EXPECT_EQ(undo_count, 1);
}

TEST_F(Queries, AFailedSaveAnswersZeroAndLeavesTheOldFile)
{
    std::string file = write_file("model.zv", "old\n");
    std::string missing = path("missing/model.zv");
    // A path in a folder that does not exist makes save_zv answer "0", and the existing model.zv
    // keeps its old text.
    EXPECT_EQ(run({"save_zv", missing}), "0");
    EXPECT_EQ(read_file(file), "old\n");

    // A model that cannot be loaded adds nothing and records nothing.
    zv_register_internal_file_importers();
    // The file that is missing and the file that holds only "old" both leave the world as it was
    // and record no undo step.
    run({"load_zv", missing});
    run({"load_zv", file});
    EXPECT_EQ(kid_names(world), (strings{"group", "lamp", "quad"}));
    EXPECT_EQ(undo_count, 0);
}

TEST_F(Queries, ExecuteRunsTheTextWithTheShell)
{
    std::string marker = path("it ran");
    // The single quotes keep the space in "it ran" inside one argument to touch.
    std::string command = "touch '" + marker + "'";
    std::string printed = stdout_of([&] { EXPECT_EQ(run({"execute", command}), ""); });
    // The command is echoed to stdout before it runs, followed by a blank line.
    EXPECT_EQ(printed, "ZORV executing '" + command + "'\n\n");
    EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

}  // namespace

TEST_F(Queries, TheThreeDCursor)
{
    // cursor is a global, so it is saved and put back for the tests that follow.
    point3_t saved = cursor;
    cursor = {1, 2.5f, -3};
    // The cursor prints in the same short number form as the centre.
    EXPECT_EQ(run({"get_3d_cursor"}), "1 2.5 -3");
    cursor = saved;
}
