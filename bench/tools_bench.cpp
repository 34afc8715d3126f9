// One pointer motion of a live move drag in the front view, all four views
// drawn again, on grids of about 10^4 and 10^5 triangles on real views under
// a private Xvfb, beside the bare immediate-mode frame of the same grid (the
// views benchmark's yardstick) and the four views' frames with nothing
// moving. The whole grid is dragged (group mode), and then one row of its
// triangles (surface mode), whose corners move while the rest stays. Prints
// the ratios to the bare frame at the end; NOEDGES=1 turns off the edges the
// flat views draw over filled faces. At about 10^5 and 10^6 triangles, a
// step of a drag of every surface of the grid, and of all but one
// (surface mode, so that each view draws the highlight of a million
// selected surfaces), beside the four views drawn again for real (no kept
// picture at rest put back instead).
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench_views.h"
#include "core/material.h"
#include "core/palette.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/selection_bounds.h"
#include "core/world.h"
#include "display/display_views.h"
#include "view/frame/drag_image.h"
#include "view/frame/gl_mesh.h"
#include "view/frame/selection_overlay.h"
#include "view/ui/tools.h"

namespace {

const int view_w = 480, view_h = 400;
const int sizes[] = {71, 224};  // 10,082 and 100,352 triangles
const int big_sizes[] = {224, 708};  // 100,352 and 1,002,528 triangles

bench_views views{view_w, view_h};
int grid_size = 0;

void set_up_views()
{
    watch_selection_under_drags();
    prefs.realtime_manipulation = 1;
    prefs.gridsnap = 0;
}

// The world holds one grid of n x n quads.
bool ready(benchmark::State &state, int n)
{
    if (!views.ready(state, set_up_views))
        return false;
    if (grid_size != n) {
        clear_selection();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        object_add_child(world, make_shaded_grid(n, views.material));
        grid_size = n;
        for (int view : {0, 1, 2, 3})
            redraw_view(view);
    }
    return true;
}

void BM_bare_frame(benchmark::State &state)
{
    if (!ready(state, (int)state.range(0)))
        return;
    for (auto _ : state) {
        bare_frame(the_grid(), view_w, view_h);
        platform_make_window_current(3);
        glFinish();
    }
    state.counters["triangles"] = the_grid()->numsurf;
}
BENCHMARK(BM_bare_frame)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// The four views drawn again for real, as a turn of each view would have
// them: no picture kept at rest is put back.
void time_four_views_drawn(benchmark::State &state)
{
    const long rest_from = rest_pictures_from_surfaces;
    rest_pictures_from_surfaces = LONG_MAX;
    for (auto _ : state) {
        for (int view : {3, 0, 1, 2})
            redraw_view(view);
        finish_all();
    }
    rest_pictures_from_surfaces = rest_from;
}

// The four views drawn at once with nothing moving: what a live step draws,
// for scale.
void BM_four_views_frame(benchmark::State &state)
{
    if (!ready(state, (int)state.range(0)))
        return;
    time_four_views_drawn(state);
}
BENCHMARK(BM_four_views_frame)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// Presses on the selection in the front view and times each step of the
// pointer there and back; the release is where the press was, so nothing is
// committed.
void live_drag(benchmark::State &state)
{
    const int x = view_w / 2, y = view_h / 2;
    handle_mouse_down(0, x, y, 1, 0);
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        handle_mouse_move(0, x + 3 * step, y - 2 * step);
        finish_all();
    }
    handle_mouse_up(0, x, y, 1);
    finish_all();
    state.counters["triangles"] = the_grid()->numsurf;
}

void BM_live_move_step_whole(benchmark::State &state)
{
    if (!ready(state, (int)state.range(0)))
        return;
    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    zv_select_object(the_grid());
    find_bounding_box();
    live_drag(state);
    clear_selection();
}
BENCHMARK(BM_live_move_step_whole)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

void BM_live_move_step_part(benchmark::State &state)
{
    if (!ready(state, (int)state.range(0)))
        return;
    // The middle row of quads: the grid's triangles are in columns of 2n.
    const int n = (int)state.range(0);
    listitem *row = nullptr;
    int index = 0;
    for (listitem *l = the_grid()->surfaces; l; l = l->next, index++)
        if ((index / 2) % n == n / 2)
            list_add_item(&row, l->data);
    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    zv_selection_select_surfacelist(row);
    list_free(&row);
    find_bounding_box();
    live_drag(state);
    clear_selection();
    selectmode = SELECT_MODE_GROUP;
}
BENCHMARK(BM_live_move_step_part)->Arg(sizes[0])->Arg(sizes[1])->Unit(benchmark::kMillisecond);

// The four views drawn again for real with nothing selected.
void BM_four_views_redraw(benchmark::State &state)
{
    if (!ready(state, (int)state.range(0)))
        return;
    clear_selection();
    time_four_views_drawn(state);
    state.counters["triangles"] = the_grid()->numsurf;
}
BENCHMARK(BM_four_views_redraw)->Arg(big_sizes[0])->Arg(big_sizes[1])->Unit(benchmark::kMillisecond);

// Every surface of the grid selected in surface mode (all but its first
// surface with `most`) and dragged.
void drag_selected_surfaces(benchmark::State &state, bool most)
{
    if (!ready(state, (int)state.range(0)))
        return;
    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    zv_selection_select_surfacelist(most ? the_grid()->surfaces->next : the_grid()->surfaces);
    find_bounding_box();
    // The frames the selection brings before the press.
    for (int view : {3, 0, 1, 2})
        redraw_view(view);
    finish_all();
    live_drag(state);
    clear_selection();
    selectmode = SELECT_MODE_GROUP;
}

void BM_live_move_step_all_surfaces(benchmark::State &state) { drag_selected_surfaces(state, false); }
BENCHMARK(BM_live_move_step_all_surfaces)->Arg(big_sizes[0])->Arg(big_sizes[1])->Unit(benchmark::kMillisecond);

void BM_live_move_step_most_surfaces(benchmark::State &state) { drag_selected_surfaces(state, true); }
BENCHMARK(BM_live_move_step_most_surfaces)->Arg(big_sizes[0])->Arg(big_sizes[1])->Unit(benchmark::kMillisecond);

// The same two drags drawn as before: the object's edges drawn under the
// highlight of its every surface, the highlight of most of them gathered
// corner by corner.
void BM_live_move_step_all_surfaces_edges_drawn(benchmark::State &state)
{
    edges_under_highlight_left_out = 0;
    drag_selected_surfaces(state, false);
    edges_under_highlight_left_out = 1;
}
BENCHMARK(BM_live_move_step_all_surfaces_edges_drawn)->Arg(big_sizes[1])->Unit(benchmark::kMillisecond);

void BM_live_move_step_most_surfaces_gathered(benchmark::State &state)
{
    overlay_outlines_over_meshes = 0;
    drag_selected_surfaces(state, true);
    overlay_outlines_over_meshes = 1;
}
BENCHMARK(BM_live_move_step_most_surfaces_gathered)->Arg(big_sizes[1])->Unit(benchmark::kMillisecond);

// Prints the ratios at the end.
class ratio_reporter : public fastest_reporter {
  public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printf("\nfastest of each, ms, and the ratio to the bare frame of the same grid:\n");
        for (int n : sizes) {
            std::string a = std::to_string(n);
            double bare = ms["BM_bare_frame/" + a];
            if (bare <= 0)
                continue;
            double whole = ms["BM_live_move_step_whole/" + a], part = ms["BM_live_move_step_part/" + a];
            double four = ms["BM_four_views_frame/" + a];
            printf("  %d triangles: bare frame %.2f; four views %.2f (%.2f x); live move step, whole grid %.2f "
                   "(%.2f x%s), one row %.2f (%.2f x)\n",
                   2 * n * n, bare, four, four / bare, whole, whole / bare,
                   n == sizes[1] ? ", goal at most 4 x" : "", part, part / bare);
        }
        printf("\na drag of every selected surface, ms, and the ratio to the four views drawn again for real:\n");
        for (int n : big_sizes) {
            std::string a = std::to_string(n);
            double redraw = ms["BM_four_views_redraw/" + a], all = ms["BM_live_move_step_all_surfaces/" + a];
            double most = ms["BM_live_move_step_most_surfaces/" + a];
            if (redraw <= 0 || all <= 0)
                continue;
            printf("  %d triangles: four views redrawn %.2f; live move step %.2f (%.2f x%s); all but one surface "
                   "selected %.2f (%.2f x)\n",
                   2 * n * n, redraw, all, all / redraw, n == big_sizes[1] ? ", goal at most 1.5 x" : "", most,
                   most / redraw);
        }
        const std::string big = std::to_string(big_sizes[1]);
        const double redraw = ms["BM_four_views_redraw/" + big];
        const double drawn = ms["BM_live_move_step_all_surfaces_edges_drawn/" + big];
        const double gathered = ms["BM_live_move_step_most_surfaces_gathered/" + big];
        if (redraw > 0 && drawn > 0 && gathered > 0)
            printf("  as before, at %d triangles: every surface, edges drawn under the highlight %.2f (%.2f x); all "
                   "but one, gathered corner by corner %.2f (%.2f x)\n",
                   2 * big_sizes[1] * big_sizes[1], drawn, drawn / redraw, gathered, gathered / redraw);
    }
};

}  // namespace

int main(int argc, char **argv) { return run_benchmarks<ratio_reporter>(argc, argv); }
