// The surface edits on generated grids of about 10k and 100k selected quads:
// extrude, bevel, divide surfaces and triangulate, each one undo step. The
// time per surface should not grow with the model.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/hierarchy.h"
#include "core/hooks_headless.h"
#include "core/object.h"
#include "core/selection.h"
#include "core/surface.h"
#include "core/undo.h"
#include "core/world.h"
#include "ops/bevel.h"
#include "ops/divide.h"
#include "ops/extrude.h"
#include "ops/triangulate.h"
#include "shell/prefs.h"

// n x n unit quads facing +z over (n + 1)^2 shared vertices.
static object_t *make_grid(int n)
{
    object_t *obj = new_object(OBJECT_POLY);
    std::vector<vertex_t *> v;
    listitem *vertex_tail = nullptr, *surface_tail = nullptr;
    for (int y = 0; y <= n; y++)
        for (int x = 0; x <= n; x++) {
            point3_t p = {(float)x, (float)y, 0.0f};
            v.push_back(object_add_new_vertex_tail(obj, &p, &vertex_tail));
        }
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x;
            surface_t *s = new_surface();
            surface_add_quad_refs(s, v[a], v[a + 1], v[a + n + 2], v[a + n + 1]);
            s->normal = point3_t{0, 0, 1};
            object_add_surface_tail(obj, s, &surface_tail);
        }
    return obj;
}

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

BENCHMARK(BM_Edit<extrude>)->Name("extrude")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit<selected_surfaces_bevel>)->Name("bevel")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit<selected_subdivide_surfaces>)->Name("divide")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Edit<selected_surface_triangulate>)->Name("triangulate")->Arg(100)->Arg(316)->MinTime(2.0)->Unit(benchmark::kMillisecond);
