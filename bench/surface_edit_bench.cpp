// The surface edits on generated grids of about 10k and 100k selected quads
// (extrude also 10^6): extrude, bevel, divide surfaces and triangulate, each
// one undo step. The time per surface should not grow with the model. Also
// the small edits of one surface of a big object, and their undo and redo.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/normals.h"
#include "bench/bench_models.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/bevel.h"
#include "ops/divide.h"
#include "ops/extrude.h"
#include "ops/transform.h"
#include "ops/triangulate.h"
#include "core/prefs.h"

static void extrude() { selected_extrude_dist(0, 0, 1); }

template <void (*Edit)()>
static void BM_Edit(benchmark::State &state)
{
    const int n = (int)state.range(0);
    if (!world)
        world = new_world();
    headless_set_echo(false);
    prefs.undo_levels2 = 10;
    int surfaces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        object_t *grid = make_grid(n);
        for (listitem *p = grid->surfaces; p; p = p->next)
            static_cast<surface_t *>(p->data)->normal = point3_t{0, 0, 1};
        object_add_child(world, grid);
        surfaces = grid->numsurf;
        selectmode = SELECT_MODE_SURFACE;
        clear_selection();
        zv_selection_select_surfacelist(grid->surfaces);
        headless_clear();
        state.ResumeTiming();
        Edit();
        state.PauseTiming();
        if (undo_count != 1)
            state.SkipWithError("the edit recorded no step");
        clear_all_undos();
        clear_selection();
        object_delete(grid);
        state.ResumeTiming();
    }
    state.counters["surfaces"] = (double)surfaces;
    state.counters["per_surface"] = benchmark::Counter(
        (double)surfaces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Edit<extrude>)->Name("extrude")->Arg(100)->Arg(316)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit<selected_surfaces_bevel>)->Name("bevel")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit<selected_subdivide_surfaces>)->Name("divide")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit<selected_surface_triangulate>)->Name("triangulate")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);

// ---- one surface of a big object, without drawing ----
// The small edits the views time end to end, here alone: what the edit, its
// record, its undo and redo, the selection and the change notices cost on
// an object of 2 n^2 triangles when one surface is selected.


namespace {

int one_surface_grid_size = 0;
object_t *one_surface_grid = nullptr;

// One surface near the middle of the grid alone selected, in surface mode,
// with an empty history of 10 levels.
void select_middle_of(object_t *grid, int n)
{
    selectmode = SELECT_MODE_SURFACE;
    clear_selection();
    listitem one = {object_get_surface_at(grid, grid->numsurf / 2 + n), nullptr};
    zv_selection_select_surfacelist(&one);
    prefs.undo_levels2 = 10;
    clear_all_redos();
    clear_all_undos();
}

object_t *grid_of(int n)
{
    if (!world)
        world = new_world();
    headless_set_echo(false);
    if (one_surface_grid_size != n) {
        selectmode = SELECT_MODE_GROUP;
        clear_selection();
        clear_all_undos();
        while (world->kids)
            object_delete(static_cast<object_t *>(world->kids->data));
        object_t *root = make_triangle_grid(n);
        one_surface_grid = static_cast<object_t *>(root->kids->data);
        object_remove_child_nocleanup(root, one_surface_grid);
        object_delete(root);
        object_calc_normals_force(one_surface_grid);
        object_add_child(world, one_surface_grid);
        one_surface_grid_size = n;
    }
    return one_surface_grid;
}

void extrude_one() { selected_extrude_dist(0, 0, 0.05f); }
void move_one() { cmd_move(0.01f, 0, 0); }

enum one_step { ONE_EDIT, ONE_UNDO, ONE_REDO };

template <void (*Edit)(), one_step Timed>
void BM_OneSurface(benchmark::State &state)
{
    const int n = (int)state.range(0);
    object_t *grid = grid_of(n);
    for (auto _ : state) {
        state.PauseTiming();
        select_middle_of(grid, n);
        if (Timed != ONE_EDIT)
            Edit();
        if (Timed == ONE_REDO)
            UNDO();
        headless_clear();
        state.ResumeTiming();
        if (Timed == ONE_EDIT)
            Edit();
        else if (Timed == ONE_UNDO)
            UNDO();
        else
            REDO();
        state.PauseTiming();
        if (Timed != ONE_UNDO)
            UNDO();
        clear_all_undos();
        clear_all_redos();
        state.ResumeTiming();
    }
    selectmode = SELECT_MODE_GROUP;
    clear_selection();
    state.counters["triangles"] = (double)grid->numsurf;
}

}  // namespace

BENCHMARK(BM_OneSurface<extrude_one, ONE_EDIT>)->Name("one_surface_extrude")->Arg(224)->Arg(708)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSurface<extrude_one, ONE_UNDO>)->Name("one_surface_undo_extrude")->Arg(224)->Arg(708)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSurface<extrude_one, ONE_REDO>)->Name("one_surface_redo_extrude")->Arg(224)->Arg(708)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSurface<move_one, ONE_EDIT>)->Name("one_surface_move")->Arg(224)->Arg(708)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneSurface<move_one, ONE_UNDO>)->Name("one_surface_undo_move")->Arg(224)->Arg(708)->Iterations(20)->Unit(benchmark::kMillisecond);
