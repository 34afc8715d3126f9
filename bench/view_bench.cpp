// Drawing and picking a model of about 10^5 triangles on real views under a
// private Xvfb: the renderer's 3D frame beside a bare immediate-mode loop
// (one glBegin per lit triangle) in the same run, a flat view's frame, all
// four views, a click pick and a rubber band over everything. Frames are
// asked for as the program asks (a redraw request to the views, drawn when
// the event loop is idle). Prints each figure and the ratios to the bare loop at the end;
// NOEDGES=1 turns off the edges the flat views draw over filled faces.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/material.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/vertex_map.h"
#include "core/world.h"
#include "bench_views.h"
#include "display/display_views.h"
#include "core/prefs.h"
#include "view/draw_cache.h"
#include "view/draw_objects.h"
#include "view/pick.h"
#include "view/redraw.h"
#include "view/renderer.h"
#include "view/viewer3d.h"
#include "view/window.h"

namespace {

const int grid_quads = 224;  // 2 x 224^2 = 100,352 triangles
const int view_w = 480, view_h = 400;

bool views_open = false;
std::string why_not;

void open_once()
{
    if (views_open || !why_not.empty())
        return;
    int material = open_bench_views(view_w, view_h, &why_not);
    if (material < 0)
        return;
    views_open = true;
    object_add_child(world, make_shaded_grid(grid_quads, material));
    // The first frame of each view records what later frames draw again.
    for (int view : {0, 1, 2, 3})
        redraw_view(view);
}

bool ready(benchmark::State &state)
{
    open_once();
    if (!views_open)
        state.SkipWithError(why_not.c_str());
    return views_open;
}

void finish(int view)
{
    platform_make_window_current(view);
    glFinish();
}

object_t *the_grid() { return static_cast<object_t *>(world->kids->data); }

void BM_bare_immediate_loop(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        bare_frame(the_grid(), view_w, view_h);
        finish(3);
    }
    state.SetItemsProcessed(state.iterations() * the_grid()->numsurf);
}
BENCHMARK(BM_bare_immediate_loop)->Unit(benchmark::kMillisecond);

void BM_frame_3d(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw(3);
        update_test_views();
        finish(3);
    }
    state.SetItemsProcessed(state.iterations() * the_grid()->numsurf);
}
BENCHMARK(BM_frame_3d)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_frame_orthographic)->Unit(benchmark::kMillisecond);

void BM_frames_four_views(benchmark::State &state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        view_redraw_all();
        update_test_views();
        for (int view : {0, 1, 2, 3})
            finish(view);
    }
}
BENCHMARK(BM_frames_four_views)->Unit(benchmark::kMillisecond);

// The same frames with every edge through GL's polygon outline path, as
// they were drawn before edges went as segments.
void BM_frame_orthographic_outline_edges(benchmark::State &state)
{
    draw_buffers_enabled = 0;
    BM_frame_orthographic(state);
    draw_buffers_enabled = 1;
}
BENCHMARK(BM_frame_orthographic_outline_edges)->Unit(benchmark::kMillisecond);

void BM_frames_four_views_outline_edges(benchmark::State &state)
{
    draw_buffers_enabled = 0;
    BM_frames_four_views(state);
    draw_buffers_enabled = 1;
}
BENCHMARK(BM_frames_four_views_outline_edges)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_click_pick_3d)->Unit(benchmark::kMillisecond);

// The picking pass alone: the hit records of a click, without the change of
// the selection that follows (the selection's own bookkeeping walks the
// whole model).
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
BENCHMARK(BM_click_pick_pass_3d)->Unit(benchmark::kMillisecond);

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
    state.counters["selected"] = the_grid()->numsurf;
    selectmode = SELECT_MODE_GROUP;
    clear_all_undos();
}
BENCHMARK(BM_rubber_band_everything)->Unit(benchmark::kMillisecond);

// Prints the ratios at the end.
class ratio_reporter : public fastest_reporter {
  public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double bare = ms["BM_bare_immediate_loop"], frame = ms["BM_frame_3d"];
        if (bare <= 0 || frame <= 0)
            return;
        printf("\nfastest of each, ms: bare %.1f, 3D %.1f, flat %.1f, four views %.1f, click pick %.1f (pass %.1f), "
               "rubber band %.1f\n",
               bare, frame, ms["BM_frame_orthographic"], ms["BM_frames_four_views"], ms["BM_click_pick_3d"],
               ms["BM_click_pick_pass_3d"], ms["BM_rubber_band_everything"]);
        printf("ratios, real time, at %d triangles:\n", 2 * grid_quads * grid_quads);
        printf("  3D frame / bare loop:          %.2f (goal at most 1.0)\n", frame / bare);
        printf("  flat frame / bare loop:        %.2f\n", ms["BM_frame_orthographic"] / bare);
        printf("  four views / bare loop:        %.2f (goal at most 4)\n", ms["BM_frames_four_views"] / bare);
        printf("    edges as outlines, flat:     %.2f, four views %.2f\n",
               ms["BM_frame_orthographic_outline_edges"] / bare, ms["BM_frames_four_views_outline_edges"] / bare);
        printf("  click pick / 3D frame:         %.2f (goal at most 1.0)\n", ms["BM_click_pick_3d"] / frame);
        printf("  its picking pass / 3D frame:   %.2f\n", ms["BM_click_pick_pass_3d"] / frame);
        printf("  rubber band / 3D frame:        %.2f\n", ms["BM_rubber_band_everything"] / frame);
    }
};

}  // namespace

int main(int argc, char **argv) { return run_benchmarks<ratio_reporter>(argc, argv); }
