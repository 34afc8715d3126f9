// The drawing caches' contract (view/frame/draw_cache.h): after any change of a
// preference the drawing reads, and after a command of any of the
// dispatcher's classes, a frame drawn from what the caches keep shows what
// drawing every object directly shows, from the objects' GL buffers and from
// display lists alike; the commands said to change nothing drawn leave the
// model's change counters where they were; and every preference the frame
// drawing reads is changed here or said why not.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/changes.h"
#include "core/command_result.h"
#include "core/prefs.h"
#include "display_fixture.h"
#include "ops/subdivide.h"
#include "shell/commands.h"
#include "support/scratch_folder.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/ui/tools.h"

namespace {

// How closely a frame drawn from what the caches keep must show the direct
// one.
enum match {
    EXACT,
    // Drawn from the objects' GL buffers, each edge is one line where the
    // direct drawing goes round every surface, so a line may end a pixel
    // short (GL leaves out a segment's last pixel), a wide line's corner is
    // cut another way, and a vertex mark ties in depth with the face under it
    // another way: a few pixels where lines end.
    LINE_ENDS,
};

// How many pixels a view drawn as LINE_ENDS may differ in: the most seen is
// twelve, the corners of the mirrored box; a wider, missing or recoloured
// line differs along its whole length.
const int line_end_pixels = 16;

// A preference's value: a number for the number-like ones, or a text.
struct pref_value {
    double number;
    const char *text;
};

// Sets a preference by its name; answers the value it had.
pref_value set_pref(const char *name, pref_value value)
{
    prefspec *spec = zv_prefs_get_spec(name);
    if (!spec) {
        ADD_FAILURE() << "no preference " << name;
        return value;
    }
    if (spec->flags & PREF_STRING) {
        // The test puts the old text back before anything could free it.
        char **field = static_cast<char **>(spec->address);
        pref_value was = {0, *field};
        *field = const_cast<char *>(value.text);
        return was;
    }
    if (spec->flags & PREF_DOUBLE) {
        double *field = static_cast<double *>(spec->address);
        pref_value was = {*field, nullptr};
        *field = value.number;
        return was;
    }
    if (!(spec->flags & (PREF_INT | PREF_BOOLEAN | PREF_HEX))) {
        ADD_FAILURE() << name << " is neither a number nor a text";
        return value;
    }
    int *field = static_cast<int *>(spec->address);
    pref_value was = {(double)*field, nullptr};
    *field = (int)value.number;
    return was;
}

bool operator==(const pref_value &a, const pref_value &b)
{
    return a.text || b.text ? a.text && b.text && std::string(a.text) == b.text : a.number == b.number;
}

// Every preference the frame drawing reads (the objects, the caches, the
// highlights, the grids, the overlays, the labels), set to a value other
// than the one the test starts from, with how closely its frames drawn from
// the GL buffers match the direct ones.
const struct {
    const char *name;
    pref_value value;
    match buffers = EXACT;
} drawing_prefs[] = {
    {"triangulate_quads", {0}},
    {"filled_orth", {0}},
    {"view3dmode", {1}, LINE_ENDS},
    {"use_rgb_for_orth", {0}},
    {"polygon_offset", {0}},
    {"show_surfaces", {0}},
    {"show_surfaces_3d", {1}, LINE_ENDS},
    {"show_vertices", {0}},
    {"show_vertices_3d", {1}, LINE_ENDS},
    {"show_normals_orth", {1}},
    {"show_3d_normals", {1}},
    {"size_show_normals", {0.3}},
    {"vert_size", {7}},
    {"surface_line_width", {3}, LINE_ENDS},
    {"surface_selected_line_width", {4}},
    {"wireframe_select_lines", {0}},
    {"show_objectcentres", {1}},
    {"object_centre_size", {9}},
    {"show_hidden_3d", {0}},
    {"show_locked_3d", {0}},
    {"preview_subdivisions_orth", {0}},
    {"preview_subdivisions_3d", {0}},
    {"show_proxy_subdivisions_3d", {0}},
    {"orth_textures", {0}},
    {"view3dtextures", {0}},
    {"realtime_mirror", {1}, LINE_ENDS},
    {"antialias_3d", {1}},
    {"col_line", {0x3366CC}},
    {"col_selline", {0xCC3366}},
    {"col_vert", {0x66CC33}},
    {"col_selvert", {0x33CCCC}},
    {"col_background", {0x202040}},
    {"col_3dbackground", {0x402020}},
    {"col_foreground", {0x808000}},
    {"col_grid", {0x008080}},
    {"col_3dgrid", {0x800080}},
    {"col_axis", {0xFF8000}},
    {"col_box", {0x0080FF}},
    {"show_drawgrid", {0}},
    {"grid", {0.2}},
    {"drawgrid", {0.5}},
    {"grid3d_show", {0}},
    {"grid3d_size", {5}},
    {"grid3d_square", {0.5}},
    {"grid_3d_line_width", {3}},
    {"show_axis", {1}},
    {"axis_size", {2}},
    {"bb_line_width", {3}},
    {"show_window_labels", {0}},
    {"window_label_xy", {0, "Upright"}},
    {"window_label_zy", {0, "Edgewise"}},
    {"window_label_xz", {0, "Overhead"}},
    {"headlight", {0}},
    {"orth_headlight", {0}},
    {"fov", {30}},
    {"doublebuffer_orth", {0}},
    {"handle_size", {14}},
    {"handles_hollow", {1}},
};

// The preferences the frame drawing reads that the table above leaves out,
// and why.
const std::map<std::string, std::string> read_but_not_changed_here = {
    {"wireframe_move", "read only while a live drag draws, to switch view3dmode and view3dtextures, which are keyed"},
    {"move_wireframe_orth", "read only while a live drag draws, to switch filled_orth, which is keyed"},
    {"font_main", "read once, when the first label is drawn; a change shows from the next run"},
    {"use_textures_for_background_images",
     "how a view's background image is drawn; the model here has none, and of the caches only the still pictures "
     "hold one, keyed by the whole record"},
    {"snap_near_pixels", "how near the mouse tools snap to a vertex (the coordinates' snapping); draws nothing"},
};

}  // namespace

// A model whose kept drawing differs from a naive one where it can: a box
// of quads with a subdivision preview, a concave quad (GL's own split of
// it covers its notch; the tessellator's does not), a twisted quad and a
// non-planar pentagon, a locked and a hidden triangle. Views small enough
// to draw fast, with the grids, labels, edges and vertex marks on.
class CacheContractTest : public DisplayTest {
  protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (!ready)
            return;
        show_view_furniture(35);
        prefs.grid3d_show = 1;
        prefs.triangulate_quads = 1;
        rest_pictures = rest_pictures_from_surfaces;
        tool_mode = mode;

        box = add_box(mats.red);
        for (listitem *l = box->vertices; l; l = l->next)
            static_cast<vertex_t *>(l->data)->x += 1.6f;
        object_calc_normals_force(box);
        zv_object_set_subdivision_level(box, 1);
        // The notch (the second corner) points at the tip: the split from
        // the first corner to the third runs outside.
        dart = add_surface_object({{-1.0f, -0.6f, -0.3f}, {-1.6f, 0.0f, 0.0f}, {-2.2f, -0.6f, -0.3f},
                                   {-1.6f, 0.9f, 0.45f}},
                                  mats.green);
        twisted = add_surface_object({{-0.4f, -1.4f, 0}, {0.4f, -1.4f, 0.5f}, {0.4f, -0.6f, 0}, {-0.4f, -0.6f, 0.5f}},
                                     mats.blue);
        add_surface(twisted, {{-0.5f, 0.5f, 0}, {0.3f, 0.4f, 0.3f}, {0.6f, 1.0f, -0.2f}, {0.0f, 1.5f, 0.4f},
                              {-0.6f, 1.1f, -0.3f}},
                    mats.yellow);
        object_calc_normals_force(twisted);
        object_t *locked = add_surface_object({{1.0f, 1.0f, 0}, {1.8f, 1.0f, 0}, {1.4f, 1.6f, 0.2f}}, mats.blue);
        object_set_locked(locked, 1);
        object_t *hidden = add_surface_object({{-2.2f, 1.0f, 0}, {-1.4f, 1.2f, 0}, {-1.8f, 1.7f, 0.2f}}, mats.red);
        object_set_visible(hidden, 0);
        model_geometry_changed();
    }

    void TearDown() override
    {
        if (ready) {
            draw_cache_enabled = 1;
            draw_buffers_enabled = 1;
            rest_pictures_from_surfaces = rest_pictures;
            mode = tool_mode;
        }
        DisplayTest::TearDown();
    }

    // Every view drawn from what the caches keep, so that what they hold is
    // the model as it stands.
    static void draw_kept()
    {
        draw_cache_enabled = 1;
        for (int view = 0; view < 4; view++)
            redraw_view(view);
    }

    // The view drawn from what the caches keep (twice: the second frame draws
    // from what the first kept) and then directly: the three pictures are
    // alike, exactly unless `buffers` allows line ends and the frames draw
    // from the GL buffers. Nothing here tells the model it changed.
    static void expect_view_kept_as_direct(int view, const std::string &what, match buffers)
    {
        const match how = draw_buffers_enabled ? buffers : EXACT;
        draw_cache_enabled = 1;
        redraw_view(view);
        view_pixels first = read_view(view);
        redraw_view(view);
        view_pixels second = read_view(view);
        draw_cache_enabled = 0;
        redraw_view(view);
        view_pixels direct = read_view(view);
        draw_cache_enabled = 1;
        for (const auto &[frame, kept] : {std::pair{"first frame", &first}, std::pair{"second frame", &second}}) {
            const std::string where = what + ", view " + std::to_string(view) + ", " + frame;
            EXPECT_LE(kept->differences(direct), how == EXACT ? 0 : line_end_pixels) << where;
        }
    }

    static void expect_kept_as_direct(const std::string &what, match buffers = EXACT)
    {
        for (int view = 0; view < 4; view++)
            expect_view_kept_as_direct(view, what, buffers);
    }

    // Runs a command as the scripts do, its words "{box}" and "{dart}" taken
    // as those objects' ids, "{green}" and "{blue}" as those materials; what
    // it prints is not this test's concern.
    void run(std::vector<std::string> words)
    {
        const std::map<std::string, std::string> names = {{"{box}", std::to_string(box->serial)},
                                                          {"{dart}", std::to_string(dart->serial)},
                                                          {"{green}", std::to_string(mats.green)},
                                                          {"{blue}", std::to_string(mats.blue)}};
        for (std::string &w : words)
            if (names.count(w))
                w = names.at(w);
        std::vector<char *> argv;
        for (std::string &w : words)
            argv.push_back(&w[0]);
        stdout_of([&] { do_command((int)argv.size(), argv.data()); });
        command_result_clear();
    }

    void check_every_drawing_preference();
    void check_every_class_of_command();

    object_t *box = nullptr, *dart = nullptr, *twisted = nullptr;
    long rest_pictures = 0;
    int tool_mode = 0;
};

// Each drawing preference set away from its value and back, with nothing,
// a vertex or some surfaces selected: frames drawn from the caches, which
// kept the model as the frame before drew it, show what drawing directly
// shows. One view at a time: a drawing kept for every view (the grey outline
// of a locked object) is made again when a view of the other projection
// draws it, which would hide what a preference left out of its key keeps.
// triangulate_quads goes on, off and on again over the concave quad.
// With nothing selected, frames at rest keep their picture and put it back
// too. Over a put-back picture the selection's highlights do not all show
// as a whole frame shows them (the box's handles, which a whole frame
// culls; a selected vertex's mark in the 3D view, which loses its tie in
// depth with the kept one), so with a selection every frame is whole.
void CacheContractTest::check_every_drawing_preference()
{
    const prefs_t start = prefs;
    const struct {
        const char *what;
        int mode;
        std::function<void()> select;
        bool rest_pictures;
    } selections[] = {
        {"nothing selected", SELECT_MODE_GROUP, [] {}, true},
        {"a vertex selected", SELECT_MODE_VERTEX,
         [&] { select_vertex(static_cast<vertex_t *>(dart->vertices->data)); }, false},
        {"surfaces selected", SELECT_MODE_SURFACE,
         [&] {
             select_surfaces({static_cast<surface_t *>(dart->surfaces->data),
                              static_cast<surface_t *>(twisted->surfaces->data)});
         },
         false},
    };
    for (const auto &selection : selections) {
        prefs = start;
        rest_pictures_from_surfaces = selection.rest_pictures ? 0 : rest_pictures;
        select_in_mode(selection.mode, selection.select);
        model_selection_changed();
        for (int view = 0; view < 4; view++)
            for (const auto &p : drawing_prefs) {
                const std::string what = std::string(selection.what) + ", " + p.name;
                redraw_view(view);
                const pref_value was = set_pref(p.name, p.value);
                EXPECT_FALSE(was == p.value) << what << ": the row changes nothing";
                expect_view_kept_as_direct(view, what + " set", p.buffers);
                set_pref(p.name, was);
                expect_view_kept_as_direct(view, what + " back", p.buffers);
            }
    }
}

TEST_F(CacheContractTest, every_drawing_preference_shows_the_same_pixels_kept_and_direct)
{
    check_every_drawing_preference();
}

// The display lists serve every way of drawing once the GL buffers are off:
// what they keep is keyed by the preferences alone.
TEST_F(CacheContractTest, every_drawing_preference_shows_the_same_pixels_from_display_lists)
{
    draw_buffers_enabled = 0;
    check_every_drawing_preference();
}

// A command of each of the dispatcher's classes, run in turn over the model
// as the ones before left it: the frames drawn from the caches, which kept
// the model as it was before the command, show what drawing directly shows.
// After a row marked LINE_ENDS, edges drawn from the GL buffers end a pixel
// short of the direct ones somewhere.
void CacheContractTest::check_every_class_of_command()
{
    const struct {
        std::vector<std::string> words;
        command_reach reach;
        match buffers = EXACT;
    } commands[] = {
        {{"zoom_in"}, CHANGES_NOTHING_DRAWN},
        {{"person_level"}, CHANGES_NOTHING_DRAWN},
        {{"set_select_mode", "2"}, CHANGES_SELECTION},
        {{"select_surfaces_by_material", "{green}"}, CHANGES_SELECTION},
        {{"move", "0.2", "0.1", "0"}, CHANGES_GEOMETRY},
        {{"undo"}, CHANGES_SELECTION},
        {{"redo"}, CHANGES_SELECTION},
        {{"set_col", "{blue}"}, CHANGES_GEOMETRY},
        {{"surface_flip_normals"}, CHANGES_GEOMETRY},
        {{"surface_triangulate"}, CHANGES_GEOMETRY},
        {{"clear_selection"}, CHANGES_SELECTION},
        {{"set_select_mode", "1"}, CHANGES_SELECTION},
        {{"object_select", "{box}"}, CHANGES_SELECTION},
        {{"object_set_subdivision_level", "{box}", "2"}, CHANGES_GEOMETRY},
        {{"scale", "0.8", "1.2", "1"}, CHANGES_GEOMETRY, LINE_ENDS},
        {{"object_hide", "{dart}"}, CHANGES_GEOMETRY, LINE_ENDS},
        {{"object_unhide", "{dart}"}, CHANGES_GEOMETRY, LINE_ENDS},
        {{"select_all"}, CHANGES_SELECTION, LINE_ENDS},
        {{"lock_selected"}, CHANGES_GEOMETRY},
        {{"new_cube"}, CHANGES_GEOMETRY},
        {{"delete"}, CHANGES_GEOMETRY},
        {{"undo"}, CHANGES_SELECTION},
    };
    draw_kept();
    for (const auto &c : commands) {
        EXPECT_EQ(command_reach_of(c.words[0].c_str()), c.reach) << c.words[0];
        run(c.words);
        expect_kept_as_direct(c.words[0], c.buffers);
    }
}

TEST_F(CacheContractTest, every_class_of_command_leaves_kept_drawings_as_direct_ones)
{
    check_every_class_of_command();
}

TEST_F(CacheContractTest, every_class_of_command_leaves_display_lists_as_direct_drawings)
{
    draw_buffers_enabled = 0;
    check_every_class_of_command();
}

// Each command said to change nothing drawn, run with arguments it takes,
// moves neither change counter, and the frames the caches keep over it show
// what drawing directly shows. A command on the list without a row here
// fails, so that nothing joins the list unchecked.
TEST_F(CacheContractTest, commands_said_to_change_nothing_drawn_leave_the_model_untouched)
{
    const std::map<std::string, std::vector<std::string>> arguments = {
        {"animator_get_current_time", {}},
        {"animator_get_max_time", {}},
        {"animator_get_num_bones", {}},
        {"calc_surface_area", {}},
        {"exporters_get_descs", {}},
        {"exporters_get_names", {}},
        {"exporters_get_suffixes", {}},
        {"get_3d_cursor", {}},
        {"get_current_object", {}},
        {"get_exporter_info", {}},
        {"get_importer_info", {}},
        {"get_info", {}},
        {"get_lights", {}},
        {"get_platform", {}},
        {"get_plugin_about", {"none"}},
        {"get_plugin_info", {"none"}},
        {"get_plugin_info_all", {}},
        {"get_plugin_list", {}},
        {"get_selected_objects", {}},
        {"get_selection_centre", {}},
        {"get_selection_size", {}},
        {"get_texture_repoff", {}},
        {"get_version_number", {}},
        {"get_version_string", {}},
        {"get_world", {}},
        {"list", {}},
        {"object_get_centre", {"{box}"}},
        {"object_get_children", {"{box}"}},
        {"object_get_crease_angle", {"{box}"}},
        {"object_get_data", {"{box}"}},
        {"object_get_hide_lock", {"{box}"}},
        {"object_get_name", {"{box}"}},
        {"object_get_subdivision_level", {"{box}"}},
        {"object_get_surfaces", {"{box}"}},
        {"object_get_type", {"{box}"}},
        {"object_get_url", {"{box}"}},
        {"object_get_value", {"{box}", "colour"}},
        {"object_get_vertices", {"{box}"}},
        {"object_is_selected", {"{box}"}},
        {"object_is_visible", {"{box}"}},
        {"person_get_loc_dir", {}},
        {"person_get_view", {}},
        {"selection_get_num_objects", {}},
        {"selection_get_num_surfaces", {}},
        {"selection_get_num_vertices", {}},
        {"do_perspective", {}},
        {"fit_all", {}},
        {"fit_selected_all", {}},
        {"goto_selected_all", {}},
        {"person_level", {}},
        {"person_set_loc_dir", {"0 -1 6  0 0.2 -1"}},
        {"person_set_view", {"spin 0 0 8  0 0 -1  20 35  0 0 0  0.1 0 0  1.2"}},
        {"reset_views", {}},
        {"set_draw_mode", {"rotate"}},
        {"set_spin_viewer", {}},
        {"set_view_3d_cursor", {}},
        {"set_view_3d_origin", {}},
        {"set_view_3d_selection", {}},
        {"set_walk_viewer", {}},
        {"viewer_flyto", {"3", "0.5", "0.5", "7", "0", "0", "-1"}},
        {"window_draw_texture", {"0", ".nowhere"}},
        {"zoom_in", {}},
        {"zoom_out", {}},
        {"zoomview", {"1", "1"}},
    };
    // Some of the model selected, so that the selection's queries and view
    // commands have something to answer about.
    select_in_mode(SELECT_MODE_OBJECT, [&] { zv_select_object(dart); });
    model_selection_changed();
    draw_kept();
    for (const std::string &name : commands_changing_nothing_drawn()) {
        auto row = arguments.find(name);
        if (row == arguments.end()) {
            ADD_FAILURE() << name << " is said to change nothing drawn and has no row here";
            continue;
        }
        std::vector<std::string> words = {name};
        words.insert(words.end(), row->second.begin(), row->second.end());
        const unsigned geometry = model_geometry_generation, selection = model_selection_generation;
        run(words);
        EXPECT_EQ(model_geometry_generation, geometry) << name << ": the geometry counter moved";
        EXPECT_EQ(model_selection_generation, selection) << name << ": the selection counter moved";
        expect_kept_as_direct(name);
    }
}

namespace {

// The fields of the preferences record that the frame drawing's sources
// (view/frame and view/gl) name as prefs.FIELD, comments and quoted text
// left out, by their preference names.
std::set<std::string> preferences_the_frames_read()
{
    namespace fs = std::filesystem;
    const std::regex not_code(R"(//[^\n]*|/\*[\s\S]*?\*/|"(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')");
    const std::regex use(R"(\bprefs\s*\.\s*([A-Za-z_]\w*))");
    std::set<std::string> names;
    for (const char *folder : {"view/frame", "view/gl"})
        for (const auto &file : fs::directory_iterator(fs::path(ZORV_SOURCE_DIR) / folder)) {
            const std::string code =
                std::regex_replace(scratch_folder::read_file(file.path().string()), not_code, " ");
            for (std::sregex_iterator m(code.begin(), code.end(), use), end; m != end; ++m) {
                std::string field = (*m)[1];
                // The four preferences whose names start with a digit.
                names.insert(field[0] == '_' ? field.substr(1) : field);
            }
        }
    return names;
}

}  // namespace

// The table of drawing preferences follows the sources: a preference the
// frame drawing reads is either changed by the table or said why not, and
// neither list holds one the frames do not read.
TEST(CacheContractSources, every_preference_the_frames_read_is_changed_or_said_why_not)
{
    const std::set<std::string> read = preferences_the_frames_read();
    ASSERT_GT(read.size(), 20u) << "the sources were not found under " << ZORV_SOURCE_DIR;
    std::set<std::string> in_table;
    for (const auto &p : drawing_prefs)
        in_table.insert(p.name);
    for (const std::string &name : read)
        EXPECT_TRUE(in_table.count(name) || read_but_not_changed_here.count(name))
            << name << " is read by the frame drawing: give it a row of drawing_prefs, or say in "
                       "read_but_not_changed_here why it needs none";
    for (const std::string &name : in_table)
        EXPECT_TRUE(read.count(name)) << name << " has a row but the frame drawing does not read it";
    for (const auto &[name, why] : read_but_not_changed_here) {
        EXPECT_TRUE(read.count(name)) << name << " is said not to need a row but the frame drawing does not read it";
        EXPECT_FALSE(in_table.count(name)) << name << " has a row and a reason for having none";
    }
}
