// The surface edits on generated grids of about 10k and 100k selected quads
// (extrude also 10^6): extrude, bevel, divide surfaces and triangulate, each
// one undo step. The time per surface should not grow with the model.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "bench/bench_models.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/bevel.h"
#include "ops/divide.h"
#include "ops/extrude.h"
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
