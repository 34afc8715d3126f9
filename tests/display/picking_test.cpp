// Picking in real views: clicks and rubber bands selecting objects, lights,
// surfaces and vertices through the frames' picking pass.
#include <gtest/gtest.h>

#include <string>

#include "core/hooks.h"
#include "core/lights.h"
#include "display_fixture.h"

namespace {

// A click: the pick square of four pixels around (x, y).
void click(int view, int x, int y, int add = 0, int remove = 0)
{
    select_orth(x, y, 4, 4, view, add, remove, 1);
}

bool selected(const object_t *obj) { return obj->flags & OBJECT_SELECTED; }

int count_occurrences(const std::string &text, const std::string &word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

}  // namespace

TEST_F(DisplayTest, a_click_on_an_object_selects_it_and_a_click_beside_it_clears)
{
    selectmode = SELECT_MODE_OBJECT;
    object_t *box = add_box(mats.red);
    object_t *quad = add_surface_object({{0.7f, 0.4f, 0}, {0.9f, 0.4f, 0}, {0.9f, 0.7f, 0}, {0.7f, 0.7f, 0}},
                                        mats.green);
    for (int view : {0, 1, 2, 3}) {
        click(view, 100, 80);
        EXPECT_TRUE(selected(box)) << view;
        EXPECT_FALSE(selected(quad)) << view;
        click(view, 8, 8);
        EXPECT_FALSE(selected(box)) << view;
        EXPECT_TRUE(nothing_is_selected()) << view;
    }
    // Shift adds, the remove modifier takes away.
    click(0, 100, 80);
    click(0, 180, 35, 1, 0);
    EXPECT_TRUE(selected(box));
    EXPECT_TRUE(selected(quad));
    click(0, 100, 80, 0, 1);
    EXPECT_FALSE(selected(box));
    EXPECT_TRUE(selected(quad));
    // A modifier with nothing under the pointer changes nothing.
    click(0, 8, 8, 1, 0);
    EXPECT_TRUE(selected(quad));
}

TEST_F(DisplayTest, of_two_coincident_objects_the_later_drawn_is_picked)
{
    selectmode = SELECT_MODE_OBJECT;
    object_t *first = add_box(mats.red);
    object_t *second = add_box(mats.green);
    click(0, 100, 80);
    EXPECT_FALSE(selected(first));
    EXPECT_TRUE(selected(second));
}

TEST_F(DisplayTest, the_nearest_surface_and_vertex_are_picked)
{
    object_t *box = add_box(mats.red);
    selectmode = SELECT_MODE_SURFACE;
    click(0, 100, 80);
    listitem *picked = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(picked), 1);
    EXPECT_GT(static_cast<surface_t *>(picked->data)->normal.z, 0.5f) << "the face towards the front";
    list_free(&picked);
    click(3, 100, 80);
    picked = zv_selection_get_surfaces();
    ASSERT_EQ(list_count(picked), 1);
    EXPECT_GT(static_cast<surface_t *>(picked->data)->normal.z, 0.5f) << "the face towards the viewer";
    list_free(&picked);

    selectmode = SELECT_MODE_VERTEX;
    clear_selection();
    click(0, 150, 30);
    listitem *vertices = zv_selection_get_vertices();
    ASSERT_EQ(list_count(vertices), 1);
    vertex_t *v = static_cast<vertex_t *>(vertices->data);
    EXPECT_POINT_EQ(*reinterpret_cast<point3_t *>(v), 0.5f, 0.5f, 0.5f);
    list_free(&vertices);
    (void)box;
}

TEST_F(DisplayTest, a_wireframe_polygon_is_picked_by_its_outline_only)
{
    add_box(mats.red);
    selectmode = SELECT_MODE_SURFACE;
    prefs.filled_orth = 0;
    click(0, 100, 80);
    EXPECT_TRUE(nothing_is_selected());
    click(0, 50, 100);
    EXPECT_FALSE(nothing_is_selected());
    prefs.wireframe_select_lines = 0;
    clear_selection();
    click(0, 100, 80);
    EXPECT_FALSE(nothing_is_selected());
}

TEST_F(DisplayTest, lights_are_picked_in_the_flat_views_in_object_mode)
{
    object_t *light = make_light(world, point3_t{0.5f, 0.5f, 0});
    selectmode = SELECT_MODE_OBJECT;
    click(0, 150, 30);
    EXPECT_TRUE(selected(light));
    click(0, 20, 130);
    EXPECT_FALSE(selected(light));
}

TEST_F(DisplayTest, a_rubber_band_over_everything_selects_all_in_one_pass)
{
    selectmode = SELECT_MODE_OBJECT;
    std::vector<object_t *> objects;
    for (int i = 0; i < 400; i++) {
        float x = -0.9f + (i % 20) * 0.09f, y = -0.7f + (i / 20) * 0.07f;
        objects.push_back(add_surface_object({{x, y, 0}, {x + 0.05f, y, 0}, {x, y + 0.05f, 0}}, mats.red));
    }
    int saved_debug = debug;
    debug = 1;
    std::string out = stdout_of([] { select_orth(100, 80, VIEW_W, VIEW_H, 0, 0, 0, 0); });
    debug = saved_debug;
    EXPECT_EQ(count_occurrences(out, "doubling select buffer"), 0) << out.substr(0, 400);
    EXPECT_EQ(count_occurrences(out, " : hits "), 1);
    for (object_t *obj : objects)
        ASSERT_TRUE(selected(obj));
}
