// The texture-coordinate editor without its window: the map between texture
// space and the window, what it shows as the model's selection changes,
// picking, the select modes, every edit with undo and redo, and the model
// changing under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/undo.h"
#include "core/undo_records.h"
#include "ops/ops_fixture.h"
#include "ops/uvmap.h"
#include "support/out_of_memory_sweep.h"
#include "support/texture_fixtures.h"
#include "view/ui/uvedit.h"

namespace {

using uv = std::pair<float, float>;

// With a 400 x 300 window, zoom 1, no pan and 256 texture pixels:
// window x = 72 + 256 u, window y = 278 - 256 v.
float wx(float u) { return 72 + 256 * u; }
float wy(float v) { return 278 - 256 * v; }

const int shift = 1, control = 4;

// Public, so that the tables' actions can use it.
class UVEditTest : public OpsTest {
public:
    void SetUp() override
    {
        // The callback's registration stays for the run: made before the
        // fixture counts the blocks the test leaves behind.
        uv_editor_follow_selection();
        OpsTest::SetUp();
        sheet = new_object(OBJECT_POLY);
        object_set_name(sheet, "sheet");
        object_add_child(world, sheet);
        a = square(0.1f, 0.1f, 0.2f);
        b = square(0.6f, 0.6f, 0.2f);
        uv_editor_set_remap_function(surfaces_calc_texture_coors_bound);
        ed = current_uveditor = new UVEdit();
        ed->reshaped(400, 300);
    }
    void TearDown() override
    {
        close_uv_editor();
        OpsTest::TearDown();
    }

    // A square surface of sheet with texture coordinates from (u, v), side
    // d, corners counter-clockwise from the bottom left; its vertices lie at
    // ten times the coordinates, at z = u.
    surface_t *square(float u, float v, float d)
    {
        surface_t *s = new_surface();
        const float corners[4][2] = {{u, v}, {u + d, v}, {u + d, v + d}, {u, v + d}};
        for (const auto &c : corners) {
            point3_t p = {10 * c[0], 10 * c[1], u};
            surface_add_vertex(s, object_add_new_vertex(sheet, &p), c[0], c[1]);
        }
        object_add_surface(sheet, s);
        return s;
    }

    static std::vector<uv> uvs(const surface_t *s)
    {
        std::vector<uv> out;
        for (listitem *p = s->corners; p; p = p->next)
            out.push_back({static_cast<svertex_t *>(p->data)->u, static_cast<svertex_t *>(p->data)->v});
        return out;
    }

    // Shows both squares (the sheet as the current object) and selects them
    // in the editor by clicks on their outlines.
    void show_sheet()
    {
        select_in_mode(SELECT_MODE_GROUP, [&] { zv_select_object(sheet); });
        ASSERT_EQ(ed->get_num_shown_surfaces(), 2);
    }
    void click(float x, float y, int button = 1, int state = 0)
    {
        ed->mousepress((int)std::lround(x), (int)std::lround(y), button, state);
        ed->mouserelease((int)std::lround(x), (int)std::lround(y), button);
    }
    void drag(float x0, float y0, float x1, float y1, int button = 1, int state = 0)
    {
        ed->mousepress((int)x0, (int)y0, button, state);
        ed->mousemoving((int)x1, (int)y1);
        ed->mouserelease((int)x1, (int)y1, button);
    }
    // Points on the squares' bottom edges, and inside a (on no outline).
    void click_a(int state = 0, int button = 1) { click(wx(0.2f), wy(0.1f), button, state); }
    void click_b(int state = 0, int button = 1) { click(wx(0.7f), wy(0.6f), button, state); }

    std::vector<surface_t *> selected() const { return ed->selected_surface_records(); }

    object_t *sheet = nullptr;
    surface_t *a = nullptr, *b = nullptr;
    UVEdit *ed = nullptr;
};

TEST_F(UVEditTest, TextureSpaceMapsOntoTheWindowCentredAtZoomOne)
{
    struct map_case {
        float u, v, x, y;
    } cases[] = {{0, 1, 72, 22}, {1, 0, 328, 278}, {0.5f, 0.5f, 200, 150}, {0.25f, 0.75f, 136, 86}};
    for (const map_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << " " << c.v);
        float x, y, u, v;
        ed->textureuv_to_mouse(c.u, c.v, &x, &y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
        ed->mouse_to_textureuv(c.x, c.y, &u, &v);
        EXPECT_FLOAT_EQ(u, c.u);
        EXPECT_FLOAT_EQ(v, c.v);
    }
    // Zoomed and panned, the two maps stay each other's inverse.
    ed->zoom_factor = 2;
    ed->pan[0] = 10;
    ed->pan[1] = -5;
    for (const map_case &c : cases) {
        float x, y, u, v;
        ed->textureuv_to_mouse(c.u, c.v, &x, &y);
        ed->mouse_to_textureuv(x, y, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
    float du, dv;
    ed->pixels_to_textureuv(64, 32, &du, &dv);
    EXPECT_FLOAT_EQ(du, 0.125f);
    EXPECT_FLOAT_EQ(dv, 0.0625f);
}

TEST_F(UVEditTest, TheEditorShowsTheModelsSelection)
{
    EXPECT_EQ(ed->get_num_shown_surfaces(), 0);
    show_sheet();  // the selected object's surfaces
    select_in_mode(SELECT_MODE_SURFACE, [&] { select_surfaces({b}); });
    ASSERT_EQ(ed->get_num_shown_surfaces(), 1);
    EXPECT_EQ(ed->get_shown_surface(0), b);
    EXPECT_EQ(ed->edited_object(), sheet);

    // Names reach the label as one word, whatever they hold.
    const std::string name = "[exec touch x] \"q\" $v \\ {";
    object_set_name(sheet, name.c_str());
    headless_clear();
    ed->redisplay();
    EXPECT_EQ(headless_calls_named(".uvedit.info").back(),
              (hook_call{".uvedit.info", "configure", "-text",
                         "Editing 1 surfaces of object: '" + name + "', Surfaces selected in TCE: 0"}));
    EXPECT_EQ(headless_calls_named("uv_do_sensitivity").size(), 1u);

    set_current_object(nullptr);
    select_in_mode(SELECT_MODE_SURFACE, [] {});
    EXPECT_EQ(ed->get_num_shown_surfaces(), 0);
    EXPECT_EQ(headless_calls_named(".uvedit.info").back()[3],
              "Select a single textured object or surfaces of a textured object");
}

TEST_F(UVEditTest, ClicksPickOutlinesAddAndRemove)
{
    show_sheet();
    struct pick_case {
        const char *what;
        std::function<void(UVEditTest *)> action;
        std::vector<surface_t *> (*expected)(UVEditTest *);
        int box_valid;
    } cases[] = {
        {"a click on a's edge", [](UVEditTest *t) { t->click_a(); },
         [](UVEditTest *t) { return std::vector<surface_t *>{t->a}; }, 1},
        {"shift adds b", [](UVEditTest *t) { t->click_b(shift); },
         [](UVEditTest *t) { return std::vector<surface_t *>{t->a, t->b}; }, 1},
        {"shift with button 3 takes a away", [](UVEditTest *t) { t->click_a(shift, 3); },
         [](UVEditTest *t) { return std::vector<surface_t *>{t->b}; }, 1},
        {"a click inside a, on no outline, clears", [](UVEditTest *t) { t->click(wx(0.2f), wy(0.2f)); },
         [](UVEditTest *) { return std::vector<surface_t *>{}; }, 0},
        {"a box around both: the last drawn first", [](UVEditTest *t) { t->drag(60, 10, 300, 270); },
         [](UVEditTest *t) {
             return std::vector<surface_t *>{t->ed->get_shown_surface(1), t->ed->get_shown_surface(0)};
         },
         1},
    };
    for (const pick_case &c : cases) {
        SCOPED_TRACE(c.what);
        c.action(this);
        EXPECT_EQ(selected(), c.expected(this));
        EXPECT_EQ(ed->box_valid, c.box_valid);
    }
    EXPECT_FLOAT_EQ(ed->box_min[0], 0.1f);
    EXPECT_FLOAT_EQ(ed->box_max[1], 0.8f);
    EXPECT_EQ(undo_label(), "");  // selecting in the editor is no model step
}

TEST_F(UVEditTest, SelectModesConvertTheSelection)
{
    show_sheet();
    ed->select_all();
    ASSERT_EQ(ed->get_num_selected_surfaces(), 2);
    ed->change_select_mode(UV_SELECT_CORNERS);
    EXPECT_EQ(ed->get_num_selected_vertices(), 8);
    EXPECT_EQ(ed->get_num_selected_surfaces(), 0);
    ed->change_select_mode(UV_SELECT_SURFACES);
    std::vector<surface_t *> now = selected();
    std::sort(now.begin(), now.end());
    std::vector<surface_t *> both = {a, b};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(now, both);
    ed->change_select_mode(7);  // no such mode: nothing changes
    EXPECT_EQ(ed->select_mode, UV_SELECT_SURFACES);
    EXPECT_EQ(ed->get_num_selected_surfaces(), 2);

    // A corner picked alone makes a box that is a point.
    ed->change_select_mode(UV_SELECT_CORNERS);
    uv_cmd_clear_selection();
    click(wx(0.1f), wy(0.1f));
    ASSERT_EQ(ed->get_num_selected_vertices(), 1);
    EXPECT_EQ(ed->selected_corner_records()[0], static_cast<svertex_t *>(a->corners->data));
    EXPECT_EQ(ed->box_valid, 1);
    EXPECT_EQ(ed->box_extent, 0);
}

// Each edit as one step, undone and redone.
TEST_F(UVEditTest, EditsAreStepsThatUndoAndRedo)
{
    show_sheet();
    const std::vector<uv> a0 = uvs(a), b0 = uvs(b);
    struct edit_case {
        const char *what, *label;
        std::function<void(UVEditTest *)> select, edit;
        std::vector<uv> a_after, b_after;
    } cases[] = {
        {"move 64 pixels right at zoom 2", "move texture coords",
         [](UVEditTest *t) { t->click_a(); },
         [](UVEditTest *t) {
             t->ed->zoom_factor = 2;  // a's box is then 102 pixels wide, around the centre (200, 150)
             float x, y;
             t->ed->textureuv_to_mouse(0.2f, 0.2f, &x, &y);
             t->drag(x, y, x + 64, y);
             t->ed->zoom_factor = 1;
         },
         {{0.225f, 0.1f}, {0.425f, 0.1f}, {0.425f, 0.3f}, {0.225f, 0.3f}}, b0},
        {"flip across", "flip texture coords", [](UVEditTest *t) { t->click_a(); },
         [](UVEditTest *) { uv_cmd_flip(1); }, {{0.3f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.3f}, {0.3f, 0.3f}}, b0},
        {"flip up", "flip texture coords", [](UVEditTest *t) { t->click_b(); },
         [](UVEditTest *) { uv_cmd_flip(0); }, a0, {{0.6f, 0.8f}, {0.8f, 0.8f}, {0.8f, 0.6f}, {0.6f, 0.6f}}},
        {"snap two corners together", "snap texture coords",
         [](UVEditTest *t) {
             t->ed->change_select_mode(UV_SELECT_CORNERS);
             t->click(wx(0.1f), wy(0.1f));
             t->click(wx(0.6f), wy(0.6f), 1, shift);
         },
         [](UVEditTest *) { uv_cmd_snap_together(); },
         {{0.35f, 0.35f}, {0.3f, 0.1f}, {0.3f, 0.3f}, {0.1f, 0.3f}},
         {{0.35f, 0.35f}, {0.8f, 0.6f}, {0.8f, 0.8f}, {0.6f, 0.8f}}},
        {"map as the front view sees them", "remap texture coords", [](UVEditTest *t) { t->click_a(); },
         [](UVEditTest *) { uv_cmd_remap(UVMAP_FRONT); }, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, b0},
    };
    for (const edit_case &c : cases) {
        SCOPED_TRACE(c.what);
        ed->change_select_mode(UV_SELECT_SURFACES);
        uv_cmd_clear_selection();
        c.select(this);
        std::vector<uv> a_before = uvs(a), b_before = uvs(b);
        c.edit(this);
        EXPECT_EQ(undo_label(), c.label);
        std::vector<uv> a_after = uvs(a), b_after = uvs(b);
        if (!c.a_after.empty()) {
            for (size_t i = 0; i < 4; i++) {
                EXPECT_NEAR(a_after[i].first, c.a_after[i].first, 1e-5) << i;
                EXPECT_NEAR(a_after[i].second, c.a_after[i].second, 1e-5) << i;
                EXPECT_NEAR(b_after[i].first, c.b_after[i].first, 1e-5) << i;
                EXPECT_NEAR(b_after[i].second, c.b_after[i].second, 1e-5) << i;
            }
        }
        UNDO();
        EXPECT_EQ(uvs(a), a_before);
        EXPECT_EQ(uvs(b), b_before);
        REDO();
        EXPECT_EQ(uvs(a), a_after);
        EXPECT_EQ(uvs(b), b_after);
        UNDO();
        clear_all_redos();
    }
}

TEST_F(UVEditTest, ResizingOnTheRightHandleScalesFromTheLeftEdge)
{
    show_sheet();
    click_a();
    int left = (int)wx(0.1f), right = (int)wx(0.3f);
    int code = 0, hx = right + ed->space - 2, hy = (int)wy(0.2f);
    ASSERT_TRUE(ed->is_in_handle(hx, hy, &code));
    ASSERT_EQ(code, 24);
    drag((float)hx, (float)hy, (float)(hx + right - left), (float)hy);
    // Twice as wide in whole pixels, the left edge kept (to the pixel).
    std::vector<uv> now = uvs(a);
    float pixel = 1.0f / 256;
    EXPECT_NEAR(now[0].first, 0.1f, pixel);
    EXPECT_NEAR(now[1].first, 0.5f, 2 * pixel);
    EXPECT_NEAR(now[0].second, 0.1f, pixel);
    EXPECT_NEAR(now[2].second, 0.3f, pixel);
}

TEST_F(UVEditTest, QuarterTurnsOnThePixelGridAndBackExactly)
{
    show_sheet();
    click_a();
    const std::vector<uv> before = uvs(a);
    uv_cmd_rotate(0);
    // A quarter turn clockwise on screen about the box's middle: the bottom
    // left corner goes to the top left.
    std::vector<uv> turned = uvs(a);
    EXPECT_NEAR(turned[0].first, 0.1f, 1.0f / 256);
    EXPECT_NEAR(turned[0].second, 0.3f, 1.0f / 256);
    uv_cmd_rotate(0);
    EXPECT_EQ(undo_label(), "rotate texture coords");
    UNDO();
    UNDO();
    EXPECT_EQ(uvs(a), before);
    // A quarter turn each way comes back to the same pixels.
    uv_cmd_rotate(0);
    uv_cmd_rotate(1);
    std::vector<uv> back = uvs(a);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_NEAR(back[i].first, before[i].first, 1.0f / 256) << i;
        EXPECT_NEAR(back[i].second, before[i].second, 1.0f / 256) << i;
    }
}

TEST_F(UVEditTest, EditsThatChangeNothingRecordNothing)
{
    show_sheet();
    std::string printed = stdout_of([] { uv_cmd_snap_together(); });
    EXPECT_EQ(printed, "select some svs first\n");
    printed = stdout_of([] { uv_cmd_remap(0); });
    EXPECT_EQ(printed, "no surfaces selected\n");
    uv_cmd_flip(1);  // nothing selected
    uv_cmd_rotate(0);
    click_a();
    click(wx(0.2f), wy(0.1f));  // a click inside the box, where it was: no move
    float x, y;
    ed->textureuv_to_mouse(0.2f, 0.1f, &x, &y);
    drag(x, y, x, y);
    EXPECT_EQ(undo_label(), "");
    EXPECT_EQ(ed->get_num_selected_surfaces(), 1);
}

TEST_F(UVEditTest, ZoomStaysWithinItsRange)
{
    struct zoom_case {
        bool accelerated;
        double factor;
        int steps;
    } cases[] = {{true, 1.01, 1000000000}, {true, 1.01, -1000000000}, {false, 0.0, 5}, {false, 0.0, -5},
                 {true, NAN, 3}};
    for (const zoom_case &c : cases) {
        SCOPED_TRACE(c.steps);
        prefs.zoom_accelerated = c.accelerated;
        prefs.zoom_accelerated_factor = c.factor;
        prefs.zoom_factor_2d = c.factor;
        uv_cmd_zoom(c.steps);
        EXPECT_TRUE(std::isfinite(ed->zoom_factor));
        EXPECT_GT(ed->zoom_factor, 0);
        float u, v;
        ed->mouse_to_textureuv(10, 10, &u, &v);
        EXPECT_TRUE(std::isfinite(u) && std::isfinite(v));
    }
    uv_cmd_view_reset();
    EXPECT_EQ(ed->zoom_factor, 1);
}

// The model changes under the open editor: it never keeps what is gone.
TEST_F(UVEditTest, TheEditorFollowsTheModelThroughSurfacesDeletedUnderItAndWholeModelUndo)
{
    // A surface taken away without a word to the selection.
    show_sheet();
    ed->select_all();
    object_delete_surface(sheet, a);
    uv_cmd_flip(1);  // the editor takes the selection again first
    ASSERT_EQ(ed->get_num_shown_surfaces(), 1);
    EXPECT_EQ(ed->get_shown_surface(0), b);

    // Undoing a whole-model step puts another world in place.
    ed->select_all();
    add_undoable_all("whole model");
    UNDO();
    EXPECT_EQ(ed->get_num_selected_surfaces(), 0);
    uv_cmd_select_all();
    uv_cmd_flip(1);
    uv_cmd_rotate(0);
    for (int i = 0; i < ed->get_num_shown_surfaces(); i++)
        EXPECT_TRUE(object_exists(object_of_surface(ed->get_shown_surface(i))));
}

}  // namespace

namespace {

struct UVEditLoader : testing::Environment {
    void SetUp() override { zv_register_texture_loader(".uvtest", "editor test images", load_one_pixel_image); }
};
testing::Environment *const loader = testing::AddGlobalTestEnvironment(new UVEditLoader);

// A texture read again gets a new image record: the editor asks the table
// for it each time instead of keeping the old one.
TEST_F(UVEditTest, AReloadedTextureIsTakenFromTheTable)
{
    int blocks = texture_table_blocks();
    char pattern[] = "/tmp/zorv-uvedit-XXXXXX";
    std::string dir = mkdtemp(pattern), name = dir + "/skin.uvtest";
    std::ofstream(name, std::ios::binary) << 'x';
    int id = add_new_texture_opt(name.c_str(), name.c_str());
    ASSERT_GE(id, 0);
    ASSERT_EQ(object_texture_set(sheet, id), 1);
    show_sheet();
    ASSERT_NE(ed->image(), nullptr);
    EXPECT_EQ(ed->image()->data[0], 'x');
    std::ofstream(name, std::ios::binary) << 'y';
    stdout_of([&] { add_new_texture_reload(name.c_str(), name.c_str()); });
    headless_clear();
    ed->redisplay();
    ASSERT_NE(ed->image(), nullptr);
    EXPECT_EQ(ed->image()->data[0], 'y');
    EXPECT_EQ(ed->texture_width, 1);
    EXPECT_EQ(headless_calls_named(".uvedit.info2").back()[3], "Texture: " + name);
    std::remove(name.c_str());
    std::remove(dir.c_str());
    allocations_at_start += texture_table_blocks() - blocks;
}

}  // namespace

// Every edit of the editor that runs out of memory partway gives back the
// coordinates and the history, as the model's edits do.
TEST_F(UVEditTest, EditsThatRunOutOfMemoryGiveBackTheCoordinates)
{
    show_sheet();
    const std::vector<uv> a0 = uvs(a), b0 = uvs(b);
    struct edit_case {
        const char *what;
        std::function<void(UVEditTest *)> select, edit;
    } cases[] = {
        {"move", [](UVEditTest *t) { t->click_a(); }, [](UVEditTest *t) { t->ed->translate_selection(0.1f, 0); }},
        {"flip", [](UVEditTest *t) { t->click_b(); }, [](UVEditTest *) { uv_cmd_flip(1); }},
        {"rotate", [](UVEditTest *t) { t->ed->select_all(); }, [](UVEditTest *) { uv_cmd_rotate(0); }},
        {"resize", [](UVEditTest *t) { t->click_a(); },
         [](UVEditTest *t) {
             int hx = (int)wx(0.3f) + t->ed->space - 2, hy = (int)wy(0.2f);
             t->drag((float)hx, (float)hy, (float)(hx + 20), (float)hy);
         }},
        {"snap together",
         [](UVEditTest *t) {
             t->ed->change_select_mode(UV_SELECT_CORNERS);
             t->click(wx(0.1f), wy(0.1f));
             t->click(wx(0.6f), wy(0.6f), 1, shift);
         },
         [](UVEditTest *) { uv_cmd_snap_together(); }},
        {"map anew", [](UVEditTest *t) { t->ed->select_all(); }, [](UVEditTest *) { uv_cmd_remap(UVMAP_FRONT); }},
    };
    // The coordinates bit for bit.
    auto coordinates = [this] {
        std::string text;
        char number[64];
        for (const surface_t *s : {a, b})
            for (const uv &c : uvs(s)) {
                snprintf(number, sizeof number, "%a %a ", c.first, c.second);
                text += number;
            }
        return text;
    };
    for (const edit_case &c : cases) {
        auto start = [&] {
            clear_all_undos();
            clear_all_redos();
            for (const auto &kept : {std::make_pair(a, a0), std::make_pair(b, b0)}) {
                size_t i = 0;
                for (listitem *p = kept.first->corners; p; p = p->next, i++) {
                    static_cast<svertex_t *>(p->data)->u = kept.second[i].first;
                    static_cast<svertex_t *>(p->data)->v = kept.second[i].second;
                }
            }
            ed->change_select_mode(UV_SELECT_SURFACES);
            uv_cmd_clear_selection();
            c.select(this);
        };
        const out_of_memory_sweep sweep = {c.what,
                                           start,
                                           [&] { c.edit(this); },
                                           coordinates,
                                           [] {
                                               clear_all_undos();
                                               clear_all_redos();
                                           },
                                           &allocations_at_start};
        expect_taken_back(sweep);
        expect_whole_with_nothing_left(sweep);
    }
}
