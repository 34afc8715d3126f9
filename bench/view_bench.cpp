// Drawing and picking models of about 10^5 and 10^6 triangles on real views
// under a private Xvfb: the renderer's 3D frame beside a bare immediate-mode
// loop (one glBegin per lit triangle) in the same run, a flat view's frame,
// all four views (also drawn from display lists, as the views kept objects
// before their geometry went to GL buffers), a click pick and a rubber band
// over everything, and a click as a user makes it, end to end: the pick,
// the selection and its undo record, and the frames of all four views, to
// select the model, to deselect it and to undo the selection. Frames are
// asked for as the program asks (a redraw request to the views, drawn when
// the event loop is idle). Prints each figure and the ratios at the end;
// NOEDGES=1 turns off the edges the flat views draw over filled faces.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_views.h"
#include "core/changes.h"
#include "core/hooks.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "display/display_views.h"
#include "view/draw_cache.h"
#include "view/gl_mesh.h"
#include "view/pick.h"
#include "view/redraw.h"
#include "view/tools.h"
#include "view/window.h"

namespace {

const int sizes[] = {224, 708};  // 2 x 224^2 = 100,352 and 2 x 708^2 = 1,002,528 triangles
const int view_w = 480, view_h = 400;

bool views_open = false;
std::string why_not;
int material = 1;
int grid_size = 0;

void open_once()
{
    if (views_open || !why_not.empty())
        return;
    material = open_bench_views(view_w, view_h, &why_not);
    if (material < 0)
        return;
    views_open = true;
    watch_selection_under_drags();
    // The model's redraw requests reach the views, as in the program.
    static ui_hooks hooks = *get_ui_hooks();
    hooks.redraw_all = view_redraw_all;
    hooks.redraw = view_redraw;
    set_ui_hooks(&hooks);
}

object_t *the_grid() { return static_cast<object_t *>(world->kids->data); }

void finish(int view)
{
    platform_make_window_current(view);
    glFinish();
}

void finish_all()
{
    for (int view : {0, 1, 2, 3})
        finish(view);
}

// The world holds one grid of n x n quads, drawn once in every view (the
// first frame sends it to GL).
bool ready(benchmark::State &state)
{
    open_once();
    if (!views_open) {
        state.SkipWithError(why_not.c_str());
        return false;
    }
    int n = (int)state.range(0);
    if (grid_size != n) {
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        clear_all_undos();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        object_add_child(world, make_shaded_grid(n, material));
        grid_size = n;
        for (int view : {0, 1, 2, 3})
            redraw_view(view);
        finish_all();
    }
    return true;
}

void set_triangles(benchmark::State &state) { state.counters["triangles"] = the_grid()->numsurf; }

void BM_bare_immediate_loop(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        bare_frame(the_grid(), view_w, view_h);
        finish(3);
    }
    set_triangles(state);
}
BENCHMARK(BM_bare_immediate_loop)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_frame_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw(3);
        update_test_views();
        finish(3);
    }
    set_triangles(state);
}
BENCHMARK(BM_frame_3d)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_frame_orthographic(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw(0);
        update_test_views();
        finish(0);
    }
}
BENCHMARK(BM_frame_orthographic)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_frames_four_views(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        finish_all();
    }
}
BENCHMARK(BM_frames_four_views)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// The same frames with every object kept as a display list per context.
void BM_frames_four_views_display_lists(benchmark::State &state)
{
    if (!ready(state))
        return;
    draw_buffers_enabled = 0;
    view_redraw_all();
    update_test_views();
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        finish_all();
    }
    draw_buffers_enabled = 1;
    draw_cache_clear();
}
BENCHMARK(BM_frames_four_views_display_lists)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

// The first four frames after an edit of the whole model: its geometry is
// made into arrays and sent to GL again.
void BM_frames_after_an_edit(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<vertex_t *>(the_grid()->vertices->data)->z += 0.001f;
        model_geometry_changed();
        state.ResumeTiming();
        view_redraw_all();
        update_test_views();
        finish_all();
    }
}
BENCHMARK(BM_frames_after_an_edit)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_click_pick_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectmode = SELECT_MODE_SURFACE;
    for (auto _ : state) {
        select_orth(view_w / 2, view_h / 2, 4, 4, 3, 0, 0, 1);
        state.PauseTiming();
        clear_all_undos();
        state.ResumeTiming();
    }
    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    clear_all_undos();
}
BENCHMARK(BM_click_pick_3d)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

// The picking pass alone: the hit records of a click, without the change of
// the selection that follows.
void BM_click_pick_pass_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectmode = SELECT_MODE_SURFACE;
    std::vector<GLuint> records;
    for (auto _ : state)
        benchmark::DoNotOptimize(pick_hits(view_w / 2, view_h / 2, 4, 4, 3, &records));
    selectmode = SELECT_MODE_GROUP;
}
BENCHMARK(BM_click_pick_pass_3d)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

void BM_rubber_band_everything(benchmark::State &state)
{
    if (!ready(state))
        return;
    selectmode = SELECT_MODE_SURFACE;
    for (auto _ : state) {
        select_orth(view_w / 2, view_h / 2, view_w, view_h, 0, 0, 0, 0);
        state.PauseTiming();
        clear_selection();
        clear_all_undos();
        state.ResumeTiming();
    }
    selectmode = SELECT_MODE_GROUP;
    clear_all_undos();
}
BENCHMARK(BM_rubber_band_everything)->Arg(sizes[0])->Unit(benchmark::kMillisecond);

// A click of the move tool in the front view, pressed and released at one
// place, and the four frames it asks for.
void click_front(int x, int y)
{
    handle_mouse_down(0, x, y, 1, 0);
    handle_mouse_up(0, x, y, 1);
    update_test_views();
    finish_all();
}

void click_on_model() { click_front(view_w / 2, view_h / 2); }
void click_beside_model() { click_front(3, 3); }

// Object mode, nothing selected, no undo records, every view drawn.
void start_clicks()
{
    selectmode = SELECT_MODE_OBJECT;
    clear_selection();
    clear_all_undos();
    view_redraw_all();
    update_test_views();
    finish_all();
}

void BM_click_select(benchmark::State &state)
{
    if (!ready(state))
        return;
    start_clicks();
    for (auto _ : state) {
        click_on_model();
        state.PauseTiming();
        click_beside_model();
        clear_all_undos();
        state.ResumeTiming();
    }
    state.counters["selected"] = currentselection->num_objects;
    start_clicks();
}
BENCHMARK(BM_click_select)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_click_deselect(benchmark::State &state)
{
    if (!ready(state))
        return;
    start_clicks();
    for (auto _ : state) {
        state.PauseTiming();
        click_on_model();
        clear_all_undos();
        state.ResumeTiming();
        click_beside_model();
    }
    start_clicks();
}
BENCHMARK(BM_click_deselect)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_undo_selection(benchmark::State &state)
{
    if (!ready(state))
        return;
    start_clicks();
    for (auto _ : state) {
        state.PauseTiming();
        click_on_model();
        state.ResumeTiming();
        UNDO();
        update_test_views();
        finish_all();
        state.PauseTiming();
        clear_all_undos();
        clear_all_redos();
        state.ResumeTiming();
    }
    start_clicks();
}
BENCHMARK(BM_undo_selection)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// Prints the ratios at the end.
class ratio_reporter : public fastest_reporter {
  public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\nfastest of each, in ms, and the ratios:\n");
        for (int n : sizes) {
            std::string a = "/" + std::to_string(n);
            double bare = ms["BM_bare_immediate_loop" + a], frame = ms["BM_frame_3d" + a];
            if (bare <= 0 || frame <= 0)
                continue;
            double flat = ms["BM_frame_orthographic" + a], four = ms["BM_frames_four_views" + a];
            printf("  %d triangles: bare %.1f, 3D %.1f, flat %.1f, four views %.1f, first four after an edit %.1f\n",
                   2 * n * n, bare, frame, flat, four, ms["BM_frames_after_an_edit" + a]);
            printf("    3D frame / bare loop:      %.2f%s\n", frame / bare, n == sizes[1] ? " (goal at most 0.5)" : "");
            printf("    flat frame / 3D frame:     %.2f (goal at most 1.5)\n", flat / frame);
            printf("    four views / bare loop:    %.2f%s\n", four / bare, n == sizes[0] ? " (goal at most 4)" : "");
            if (ms.count("BM_frames_four_views_display_lists" + a))
                printf("      from display lists:      %.2f\n", ms["BM_frames_four_views_display_lists" + a] / bare);
            printf("    click to select, end to end: %.1f ms; to deselect %.1f ms; undo of the selection %.1f ms%s\n",
                   ms["BM_click_select" + a], ms["BM_click_deselect" + a], ms["BM_undo_selection" + a],
                   n == sizes[1] ? " (goal at most 1000 each)" : "");
            if (ms.count("BM_click_pick_3d" + a))
                printf("    click pick %.1f (pass %.1f), rubber band %.1f\n", ms["BM_click_pick_3d" + a],
                       ms["BM_click_pick_pass_3d" + a], ms["BM_rubber_band_everything" + a]);
        }
    }
};

}  // namespace

int main(int argc, char **argv) { return run_benchmarks<ratio_reporter>(argc, argv); }
