// Hit records of a picking pass turned into a change of the selection.
#include <gtest/gtest.h>

#include <vector>

#include "core/object.h"
#include "view/frame/pick.h"
#include "view/frame/renderer.h"
#include "view/frame/textures_gl.h"
#include "view/ui/window.h"
#include "view_fixture.h"

namespace {

// A select buffer of records {names, min depth, max depth, names...}.
struct hit {
    // The record's minimum depth; buffer_of writes the maximum as this plus 10, so cases differ
    // only in their minimum depths.
    GLuint depth;
    std::vector<GLuint> names;
};

// Builds the flat buffer of consecutive records that hits_to_list and processHits walk. The record
// count is passed to them separately and is not stored in the buffer.
std::vector<GLuint> buffer_of(const std::vector<hit> &hits)
{
    std::vector<GLuint> out;
    for (const hit &h : hits) {
        out.push_back((GLuint)h.names.size());
        out.push_back(h.depth);
        out.push_back(h.depth + 10);
        out.insert(out.end(), h.names.begin(), h.names.end());
    }
    return out;
}

}  // namespace

TEST(pick, hits_become_the_named_records)
{
    int a = 0, b = 0, c = 0;
    // Clearing first makes the keys start from a fresh pass, so earlier tests' keys cannot collide
    // with these.
    pick_keys_clear();
    GLuint ka = pick_key(&a), kb = pick_key(&b), kc = pick_key(&c);
    ASSERT_NE(ka, 0u);
    EXPECT_EQ(pick_record(ka), &a);
    // Key 0 names no record, which is why a real key must differ from 0.
    EXPECT_EQ(pick_record(0), nullptr);

    const struct {
        const char *what;
        std::vector<hit> hits;
        bool nearest_only;
        std::vector<void *> records;
    } cases[] = {
        {"every name, prepended", {{50, {ka}}, {20, {kb}}, {90, {kc}}}, false, {&c, &b, &a}},
        {"the nearest", {{50, {ka}}, {20, {kb}}, {90, {kc}}}, true, {&b}},
        {"on equal depths the later wins", {{30, {ka}}, {30, {kb}}, {40, {kc}}}, true, {&b}},
        {"the first record sets the bar", {{10, {}}, {20, {ka}}, {30, {kb}}}, true, {}},
        {"a nameless record adds nothing", {{10, {}}, {20, {ka}}}, false, {&a}},
        {"a nameless first record at the same depth", {{20, {}}, {20, {ka}}, {20, {kb}}}, true, {&b}},
        {"a record of two names", {{60, {ka, kc}}}, false, {&c, &a}},
        {"a key of no record is skipped", {{5, {99}}, {40, {kb}}}, false, {&b}},
        {"no hits", {}, true, {}},
    };
    for (const auto &cs : cases) {
        std::vector<GLuint> buffer = buffer_of(cs.hits);
        // The count given is the number of records, not the buffer's length in words.
        listitem *list = hits_to_list((int)cs.hits.size(), buffer.data(), cs.nearest_only);
        std::vector<void *> got;
        for (listitem *l = list; l; l = l->next)
            got.push_back(l->data);
        // The list is freed after its data pointers are copied; the records themselves belong to
        // the test.
        list_free(&list);
        EXPECT_EQ(got, cs.records) << cs.what;
    }
    // Keys start again with each pass: an old key names nothing.
    pick_keys_clear();
    EXPECT_EQ(pick_record(kc), nullptr);
}

TEST_F(ViewTest, a_pick_of_nothing_clears_the_selection_unless_a_modifier_is_held)
{
    object_t *cube = make_unit_cube(world);
    const struct {
        int add, remove;
        bool cleared;
    } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
    for (const auto &c : cases) {
        // Reselects the cube each round so that every case starts with something to clear.
        select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(cube); });
        clear_all_undos();
        // Resets the undo stack and the headless call log so that the checks below see only this
        // processHits.
        headless_clear();
        processHits(0, nullptr, c.add, c.remove, 1);
        EXPECT_EQ(nothing_is_selected() != 0, c.cleared) << c.add << c.remove;
        // Only a pick with neither modifier changes the selection, and it leaves one undo step; a
        // redraw and a UI sync follow in every case.
        EXPECT_EQ(undo_label(), c.cleared ? "change selection" : "");
        EXPECT_FALSE(headless_calls_named("redraw_all").empty());
        EXPECT_FALSE(headless_calls_named("sync_ui").empty());
    }
}

TEST_F(ViewTest, a_pick_selects_by_the_records_its_keys_name)
{
    object_t *cube = make_unit_cube(world);
    object_t *quad = make_quad(world);
    selectmode = SELECT_MODE_OBJECT;
    pick_keys_clear();
    GLuint kc = pick_key(cube), kq = pick_key(quad);
    std::vector<GLuint> buffer = buffer_of({{40, {kc}}, {35, {kq}}});
    // The quad is at depth 35 and the cube at 40. With the last argument 1, only the nearer quad
    // is expected to end up selected.
    processHits(2, buffer.data(), 0, 0, 1);
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    EXPECT_TRUE(quad->flags & OBJECT_SELECTED);
    processHits(2, buffer.data(), 1, 0, 0);  // add both
    EXPECT_TRUE(cube->flags & OBJECT_SELECTED);
    // A count of 1 reads only the first record in the buffer, the cube's.
    processHits(1, buffer.data(), 0, 1, 0);  // remove the cube
    EXPECT_FALSE(cube->flags & OBJECT_SELECTED);
    EXPECT_TRUE(quad->flags & OBJECT_SELECTED);
}

TEST(view_capabilities, an_extension_is_found_only_as_a_whole_word)
{
    const struct {
        const char *list, *name;
        int found;
    } cases[] = {
        {"GL_EXT_texture_object GL_ARB_foo", "GL_EXT_texture", 0},
        {"GL_EXT_texture_object GL_ARB_foo", "GL_EXT_texture_object", 1},
        {"GL_ARB_foo GL_EXT_texture", "GL_EXT_texture", 1},
        {"XGL_EXT_texture GL_EXT_texture", "GL_EXT_texture", 1},
        {"XGL_EXT_texture", "GL_EXT_texture", 0},
        {"", "GL_EXT_texture", 0},
        {nullptr, "GL_EXT_texture", 0},
        {"GL_A GL_B", "GL_A GL_B", 0},
        {"GL_A", "", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(extension_in_list(c.list, c.name), c.found) << (c.list ? c.list : "(null)") << " / " << c.name;
}

TEST(view_window, window_sizes_from_the_preferences_stay_on_the_screen)
{
    // The preferences are global and are restored at the end, so later tests see them unchanged.
    prefs_t saved = prefs;
    prefs.frontwin_width = 32767;
    prefs._3dwin_width = 2147483647;
    prefs.sidewin_height = 0;
    prefs.planwin_width = -5;
    prefs.cpwin_height = 600;
    // Against a 1024 by 768 screen, sizes above the screen clamp to it and sizes of zero or below
    // become 1. Each changed preference is printed with its old value, while in-range ones stay
    // silent.
    std::string out = stdout_of([] { clamp_window_size_prefs(1024, 768); });
    EXPECT_EQ(prefs.frontwin_width, 1024);
    EXPECT_EQ(prefs._3dwin_width, 1024);
    EXPECT_EQ(prefs.sidewin_height, 1);
    EXPECT_EQ(prefs.planwin_width, 1);
    EXPECT_EQ(prefs.cpwin_height, 600);
    EXPECT_NE(out.find("frontwin_width 32767"), std::string::npos) << out;
    EXPECT_NE(out.find("3dwin_width 2147483647"), std::string::npos) << out;
    EXPECT_EQ(out.find("cpwin_height"), std::string::npos) << out;
    prefs = saved;
}
