// Many objects of one surface each, drawn in four real views under a
// private Xvfb: a grid of about 25,000 quads as one object, the same grid
// after Fragment (an object a quad, all of them selected as Fragment leaves
// them) and a grid of 2,500 quads after Fragment, each redrawn in the four
// views with the program's vertex marks (no rest picture put back, no
// grids); and Fragment itself with the four frames it asks for. Prints the
// ratios: 25,000 fragments to the one object, and 25,000 fragments to
// 2,500.
//   fragments_bench write N file.zv   writes a grid of N x N quads for the
//   program (bench/user_actions.sh with ACTIONS=fragment_actions.tcl)
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "bench_models.h"
#include "bench_views.h"
#include "core/hooks.h"
#include "core/hooks_headless.h"
#include "core/normals.h"
#include "core/object.h"
#include "core/prefs.h"
#include "core/selection.h"
#include "core/undo.h"
#include "core/world.h"
#include "display/display_views.h"
#include "formats/native/native.h"
#include "ops/merge_fragment.h"
#include "view/frame/drag_image.h"
#include "view/frame/draw_cache.h"
#include "view/ui/redraw.h"

namespace {

const int few = 50, many = 158;  // 2,500 and 24,964 quads
const int view_w = 480, view_h = 400;

bench_views views{view_w, view_h};
// What the world holds now: the grid's size, and whether it was fragmented.
int grid_size = 0;
bool fragmented = false;

void set_up_views()
{
    // Every frame draws: no picture at rest is put back.
    rest_pictures_from_surfaces = LONG_MAX;
    // The program's default: vertex marks in the flat views.
    prefs.show_vertices = 1;
    redraw_requests_reach_views();
}

void four_frames()
{
    view_redraw_all();
    update_test_views();
    finish_all();
}

// n x n quads filling the views (2 x 2 units at the origin), in this
// material, with their normals.
object_t *quad_grid(int n, int material)
{
    object_t *grid = make_grid(n);
    for (listitem *l = grid->vertices; l; l = l->next) {
        vertex_t *v = static_cast<vertex_t *>(l->data);
        v->x = -1 + 2 * v->x / n;
        v->y = -1 + 2 * v->y / n;
    }
    for (listitem *l = grid->surfaces; l; l = l->next)
        static_cast<surface_t *>(l->data)->material = (uint16_t)material;
    object_calc_normals_force(grid);
    return grid;
}

// The world holds the grid of n, as one object or fragmented, selected in
// object mode, drawn once in every view (each object's first frame sends it
// to GL).
bool ready(benchmark::State &state, bool fragments)
{
    if (!views.ready(state, set_up_views))
        return false;
    const int n = (int)state.range(0);
    if (grid_size != n || fragmented != fragments) {
        empty_bench_world();
        selectmode = SELECT_MODE_OBJECT;
        object_t *grid = quad_grid(n, views.material);
        object_add_child(world, grid);
        zv_select_object(grid);
        if (fragments)
            selected_object_fragment();
        clear_all_undos();
        clear_all_redos();
        grid_size = n;
        fragmented = fragments;
        four_frames();
    }
    state.counters["objects"] = (double)list_count(world->kids);
    state.counters["selected"] = currentselection->num_objects;
    return true;
}

void time_four_views(benchmark::State &state, bool fragments)
{
    if (!ready(state, fragments))
        return;
    for (auto _ : state)
        four_frames();
}

void BM_four_views_one_object(benchmark::State &state) { time_four_views(state, false); }
void BM_four_views_fragments(benchmark::State &state) { time_four_views(state, true); }
BENCHMARK(BM_four_views_one_object)->Arg(few)->Arg(many)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_four_views_fragments)->Arg(few)->Arg(many)->Unit(benchmark::kMillisecond);

// Fragment as a user gives it, with the four frames it asks for: each
// object's first frame makes its drawing arrays and sends them to GL.
void BM_fragment_and_its_frames(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        grid_size = 0;
        if (!ready(state, false))
            return;
        state.ResumeTiming();
        selected_object_fragment();
        // As the command's dispatch asks after it.
        four_frames();
    }
    grid_size = 0;
}
BENCHMARK(BM_fragment_and_its_frames)->Arg(few)->Arg(many)->Unit(benchmark::kMillisecond);

class ratio_reporter : public fastest_reporter {
  public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::string f = "/" + std::to_string(few), m = "/" + std::to_string(many);
        const double one_few = ms["BM_four_views_one_object" + f], one_many = ms["BM_four_views_one_object" + m];
        const double frag_few = ms["BM_four_views_fragments" + f], frag_many = ms["BM_four_views_fragments" + m];
        printf("\nfastest of each, in ms, four views redrawn:\n");
        printf("  %d quads: one object %.1f, fragments %.1f\n", few * few, one_few, frag_few);
        printf("  %d quads: one object %.1f, fragments %.1f\n", many * many, one_many, frag_many);
        if (one_many > 0 && frag_many > 0)
            printf("  %d fragments / one object of as many quads: %.1f (goal at most 50)\n", many * many,
                   frag_many / one_many);
        if (frag_few > 0 && frag_many > 0)
            printf("  %d fragments / %d fragments: %.1f (goal at most 12)\n", many * many, few * few,
                   frag_many / frag_few);
        const double action_few = ms["BM_fragment_and_its_frames" + f], action_many = ms["BM_fragment_and_its_frames" + m];
        if (action_few > 0 && action_many > 0)
            printf("  Fragment with its four frames: %.1f for %d quads, %.1f for %d (%.1f times)\n", action_few,
                   few * few, action_many, many * many, action_many / action_few);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "write" && atoi(argv[2]) > 0) {
        headless_set_echo(false);
        object_t *root = new_world();
        object_add_child(root, quad_grid(atoi(argv[2]), 0));
        return write_zv_object(argv[3], root) ? 0 : 1;
    }
    return run_benchmarks<ratio_reporter>(argc, argv);
}
