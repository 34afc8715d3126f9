// The program-wide state each test starts from: kept once before the first
// test, put back before every test.
#include "support/program_state.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "core/busy.h"
#include "core/changes.h"
#include "core/home.h"
#include "core/hooks.h"
#include "core/hooks_headless.h"
#include "core/lights.h"
#include "core/matrix.h"
#include "core/memory.h"
#include "core/import_budget.h"
#include "core/object.h"
#include "core/material.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/texture.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/clipboard.h"
#include "ops/extrude.h"
#include "ops/hull3d.h"
#include "ops/optimize.h"
#include "ops/reduce.h"
#include "ops/revolve.h"
#include "ops/triangulate.h"
#include "shell/tcl_setup.h"
#include "view/ui/animator.h"
#include "view/frame/background.h"
#include "view/frame/coords.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/frame/draw_objects.h"
#include "view/frame/gl_mesh.h"
#include "view/gl/gl_paced.h"
#include "view/gl/mesh_arrays.h"
#include "view/frame/overlays.h"
#include "view/gl/pick_cpu.h"
#include "view/frame/pick_runs.h"
#include "view/gl/point_thinning.h"
#include "view/frame/renderer.h"
#include "view/frame/selection_overlay.h"
#include "view/ui/tools.h"
#include "view/ui/uvedit.h"
#include "view/ui/viewer3d.h"
#include "view/ui/viewer_flight.h"
#include "view/ui/viewer_mouse.h"
#include "view/ui/window.h"

extern char **environ;

namespace {

// A plain program-wide value (a number, a flag, a point, a record of them,
// a pointer to something that outlives the tests), kept as its bytes.
struct kept_value {
    void *at;
    size_t size;
    const char *name;  // as the library's symbol table names it
    std::vector<unsigned char> bytes;

    void keep() { bytes.assign(static_cast<unsigned char *>(at), static_cast<unsigned char *>(at) + size); }
    void put_back() const { memcpy(at, bytes.data(), size); }
};

template <class T>
kept_value value_of(T &variable, const char *name)
{
    static_assert(std::is_trivially_copyable<T>::value, "a value kept as its bytes must be copyable as bytes");
    return kept_value{&variable, sizeof variable, name, {}};
}
#define PLAIN(variable) value_of(variable, #variable)

std::vector<kept_value> plain_values()
{
    return {
        // core
        PLAIN(selectmode), PLAIN(currentselection), PLAIN(objects_are_hidden), PLAIN(objects_are_locked),
        PLAIN(global_matrix), PLAIN(debug), PLAIN(current_progress), PLAIN(busy_threshold_seconds),
        PLAIN(prefs_changed_notify), PLAIN(linked_var_changed_notify), PLAIN(ZORV_HOME),
        // tk and shell: values the scripts link
        PLAIN(unsaved_changes), PLAIN(escape_pressed),
        // ops
        PLAIN(shift), PLAIN(extrude_path_object), PLAIN(delete_extruded_lines), PLAIN(extrude_vertices_indexed),
        PLAIN(hull_checks), PLAIN(reduce_scan_for_minimum), PLAIN(reduce_vertices_removed),
        PLAIN(reduce_triangles_removed), PLAIN(reduce_surfaces_dropped), PLAIN(reduce_unused_vertices_dropped),
        PLAIN(optimize_surfaces_objects_deleted), PLAIN(lines_ignored), PLAIN(polys_ignored),
        PLAIN(polys_triangulated),
        // view: the camera, the cursor and what the frames draw
        PLAIN(cursor), PLAIN(initscale), PLAIN(current_window), PLAIN(proj), PLAIN(render_mode),
        PLAIN(tex_obj_EXT), PLAIN(person), PLAIN(backuppersonspin), PLAIN(backuppersonwalk),
        PLAIN(backuppersonspinset), PLAIN(backuppersonwalkset), PLAIN(person_walk_vehicle),
        PLAIN(background_image_xoffset), PLAIN(background_image_yoffset), PLAIN(background_image_scale),
        PLAIN(uv_default_texture_width), PLAIN(uv_default_texture_height),
        // view: the drawing's switches (tests turn the fast paths off and on)
        PLAIN(draw_cache_enabled), PLAIN(draw_buffers_enabled), PLAIN(draw_dense_as_areas),
        PLAIN(draw_outlines_batched), PLAIN(pick_on_cpu), PLAIN(gl_capture_on), PLAIN(pick_runs_enabled),
        PLAIN(drag_images_enabled), PLAIN(rest_pictures_from_surfaces), PLAIN(current_drag_layer),
        PLAIN(drag_inside_moved_object), PLAIN(gl_mesh_chunk_layer), PLAIN(faces_under_highlight_left_out),
        PLAIN(edges_under_highlight_left_out), PLAIN(gl_mesh_part_from), PLAIN(mesh_threads_from),
        PLAIN(gl_paced_piece), PLAIN(gl_paced_pending), PLAIN(overlay_outlines_over_meshes),
        PLAIN(selected_points_thinned),
        // view: a drag of the selection as the frames show it
        PLAIN(manipulation), PLAIN(draw_moving), PLAIN(draw_resizing), PLAIN(draw_rotating),
        PLAIN(draw_move_amount), PLAIN(draw_resizing_oldcentre), PLAIN(draw_resizing_newcentre),
        PLAIN(draw_resizing_scale), PLAIN(draw_rotating_about), PLAIN(draw_rotating_axis),
        PLAIN(draw_rotating_degs), PLAIN(dragstart), PLAIN(dragend),
        // view: the tools of the flat views
        PLAIN(mode), PLAIN(drawmode_preserve), PLAIN(flat_press), PLAIN(selection_drag), PLAIN(drawing_tool),
        PLAIN(paint_selection), PLAIN(cursor_drag),
    };
}

// The globals the reset's steps put back (reset_program_state below), by
// the names the library's symbol table gives them.
const char *const restored_by_steps[] = {
    // put_back_model
    "world", "lights", "undo_count", "undo.cpp: undo_list", "undo.cpp: redo_list", "undo.cpp: current_undo",
    "selection.cpp: live_selection", "selection.cpp: current_object_id", "clipboard",
    // put_back_palette
    "palette", "num_palette", "max_palette",
    // texture_table_truncate and use_old_opengl
    "texture", "numtextures", "maxtextures", "texture.cpp: texture_ids", "old_opengl",
    // put_back_preferences
    "prefs", "pref_list", "num_prefspecs",
    // the hooks and their recordings
    "hooks.cpp: current_hooks", "hooks.cpp: recorded", "hooks.cpp: answers", "hooks.cpp: echo_dialogs",
    // the failure hooks of the allocator and the import budget, the
    // changes waiting to be told
    "memory.cpp: fail_from", "import_budget.cpp: fixed_limit", "changes.cpp: pending",
    // the allocator's switches and the memory reserve, which a test program
    // starts without (it has no views to start it)
    "memory_pools.cpp: pools_state", "memory_pools.cpp: keep_floor", "memory_reserve.cpp: reserve",
    "memory_reserve.cpp: held", "memory_reserve.cpp: started", "memory_reserve.cpp: lends",
    "memory_reserve.cpp: frame_limit", "memory_reserve.cpp: build_room", "memory_reserve.cpp: build_room_measured",
    "memory_reserve.cpp: built_since_measured", "memory_reserve.cpp: last_room", "memory_reserve.cpp: room_made",
    "memory_reserve.cpp: heap_free_made",
    "memory_reserve.cpp: undrawn_waiting",
    // the animator
    "animator",
    // put_back_3d_mouse
    "view3d_drag", "view3d_drag_settings", "walk_speeds", "flight", "view3d_timer",
};

// The static string preferences, by their place in the record.
struct kept_string {
    prefspec *spec;
    size_t offset;
    bool set;
    std::string text;
};

struct kept_state {
    bool kept = false;
    std::vector<kept_value> values;

    object_t *world = nullptr;
    listitem *lights = nullptr;
    int palette_length = 0;
    int texture_count = 0;
    int old_opengl = 0;
    const ui_hooks *hooks = nullptr;
    Animator animator;

    prefs_t prefs_record{};
    std::vector<kept_string> pref_strings;
    listitem *pref_list = nullptr;
    int num_prefspecs = 0;

    bool pools_on = true;
    long pool_keep_floor = 0;

    std::map<std::string, std::string> environment;
    std::string locale;
    std::string folder;
    mode_t umask_bits = 022;
};

kept_state start;

size_t offset_in_prefs(const prefspec *spec)
{
    return static_cast<size_t>(static_cast<char *>(spec->address) - reinterpret_cast<char *>(&prefs));
}

char *&pref_string_at(prefs_t &record, size_t offset)
{
    return *reinterpret_cast<char **>(reinterpret_cast<char *>(&record) + offset);
}

std::map<std::string, std::string> environment_now()
{
    std::map<std::string, std::string> out;
    for (char **e = environ; e && *e; e++) {
        const char *eq = strchr(*e, '=');
        if (eq)
            out[std::string(*e, (size_t)(eq - *e))] = eq + 1;
    }
    return out;
}

void keep_preferences()
{
    start.prefs_record = prefs;
    start.pref_strings.clear();
    for (prefspec *spec = pref_key; spec->name; spec++) {
        if (!(spec->flags & PREF_STRING))
            continue;
        const char *text = *static_cast<char **>(spec->address);
        start.pref_strings.push_back(kept_string{spec, offset_in_prefs(spec), text != nullptr, text ? text : ""});
    }
    start.pref_list = pref_list;
    start.num_prefspecs = num_prefspecs;
}

// Strings get fresh copies of their kept texts (the record owns them, as a
// linked Tcl variable expects); every other field gets its kept bytes.
void put_back_preferences()
{
    for (const kept_string &kept : start.pref_strings) {
        const char *now = pref_string_at(prefs, kept.offset);
        bool same = kept.set ? now && kept.text == now : !now;
        if (!same)
            prefspec_set_string(kept.spec, kept.set ? kept.text.c_str() : nullptr);
    }
    prefs_t record = start.prefs_record;
    for (const kept_string &kept : start.pref_strings)
        pref_string_at(record, kept.offset) = pref_string_at(prefs, kept.offset);
    prefs = record;
    // A list that init_prefs built after the kept point goes (its entries
    // are the static table's or a plug-in's, never the list's own).
    if (pref_list != start.pref_list && !start.pref_list) {
        list_free(&pref_list);
        num_prefspecs = 0;
    }
    // Entries a test appended to the kept list go with it (they may be the
    // test's own locals).
    if (pref_list && pref_list == start.pref_list) {
        if (listitem *last = list_seekto(pref_list, start.num_prefspecs - 1))
            list_free(&last->next);
        num_prefspecs = start.num_prefspecs;
    }
}

// The program's palette only grows; between tests the entries a test
// appended go again.
void put_back_palette()
{
    cut_palette_back(start.palette_length);
    if (start.palette_length == 0 && palette) {
        myfree(palette);
        palette = nullptr;
        max_palette = 0;
    }
    palette_material_changed(-1);
}

}  // namespace

void cut_palette_back(int length)
{
    for (int i = length; i < num_palette; i++)
        material_free(palette[i]);
    if (num_palette > length)
        num_palette = length;
}

namespace {

// The model and everything that points into it: undo records, the
// selection, the clipboard, the lights registry and the current object.
void put_back_model()
{
    clear_all_undos();
    clear_all_redos();
    clear_selection();
    set_current_object(nullptr);
    clipboard_clear();
    if (world != start.world) {
        if (world)
            object_delete(world);
        world = start.world;
    }
    if (lights != start.lights) {
        list_free(&lights);
        lights = start.lights;
    }
}

// The 3D mouse's records whole: no drag, no speeds, no flight, no timer
// pending.
void put_back_3d_mouse()
{
    timer_off();
    view3d_drag = {};
    view3d_drag_settings = {};
    walk_speeds = {};
    flight = {};
}

void put_back_process()
{
    std::map<std::string, std::string> now = environment_now();
    for (const auto &entry : now)
        if (!start.environment.count(entry.first))
            unsetenv(entry.first.c_str());
    for (const auto &entry : start.environment) {
        auto there = now.find(entry.first);
        if (there == now.end() || there->second != entry.second)
            setenv(entry.first.c_str(), entry.second.c_str(), 1);
    }
    setlocale(LC_ALL, start.locale.c_str());
    char folder[4096];
    if (!getcwd(folder, sizeof folder) || start.folder != folder) {
        if (chdir(start.folder.c_str()) != 0)
            perror(start.folder.c_str());
    }
    umask(start.umask_bits);
}

class reset_before_each_test : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo &) override
    {
        if (!start.kept)
            keep_program_state_as_start();
        reset_program_state();
    }
};

}  // namespace

void keep_program_state_as_start()
{
    start.kept = true;
    start.values = plain_values();
    for (kept_value &v : start.values)
        v.keep();
    start.world = world;
    start.lights = lights;
    start.palette_length = num_palette;
    start.texture_count = numtextures;
    start.old_opengl = old_opengl;
    start.hooks = get_ui_hooks();
    start.animator = animator;
    keep_preferences();
    start.pools_on = memory_pools_on();
    start.pool_keep_floor = memory_pool_keep_floor();
    start.environment = environment_now();
    const char *locale = setlocale(LC_ALL, nullptr);
    start.locale = locale ? locale : "C";
    char folder[4096];
    start.folder = getcwd(folder, sizeof folder) ? folder : "/";
    start.umask_bits = umask(022);
    umask(start.umask_bits);
}

void reset_program_state()
{
    if (!start.kept)
        return;
    set_ui_hooks(start.hooks);
    put_back_model();
    put_back_palette();
    texture_table_truncate(start.texture_count);
    // Switched back after the cut, so that only the kept textures are built
    // again.
    use_old_opengl(start.old_opengl);
    put_back_preferences();
    for (const kept_value &v : start.values)
        v.put_back();
    put_back_3d_mouse();
    animator = start.animator;
    memory_fail_from(0);
    memory_pools_set(start.pools_on);
    memory_pool_set_keep_floor(start.pool_keep_floor);
    memory_reserve_stop();
    import_budget_set_limit(0);
    model_changes_settle();
    put_back_process();
    headless_clear();
    headless_clear_answers();
    headless_set_echo(true);
}

std::vector<std::string> globals_the_reset_restores()
{
    std::vector<std::string> names(std::begin(restored_by_steps), std::end(restored_by_steps));
    for (const kept_value &v : plain_values())
        names.push_back(v.name);
    return names;
}

void reset_program_state_before_each_test()
{
    testing::UnitTest::GetInstance()->listeners().Append(new reset_before_each_test);
}
