// One subdivision step (midpoints, face centres, the relaxation and the
// normals) on generated grids of about 10k and 100k quads; the time per
// surface should not grow with the model.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/object.h"
#include "core/surface.h"
#include "ops/subdivide.h"

// n x n quads over (n + 1)^2 shared vertices, numbered row by row.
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
            object_add_surface_tail(obj, s, &surface_tail);
        }
    return obj;
}

static void BM_SubdivideStep(benchmark::State &state)
{
    const int n = (int)state.range(0);
    object_t *grid = make_grid(n);
    for (auto _ : state) {
        object_t *result = zv_object_subdivide(grid);
        benchmark::DoNotOptimize(result);
        state.PauseTiming();
        object_free(result);
        state.ResumeTiming();
    }
    state.counters["surfaces"] = (double)grid->numsurf;
    // Seconds per input surface: should stay flat from 10k to 100k.
    state.counters["per_surface"] = benchmark::Counter(
        (double)grid->numsurf, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    object_free(grid);
}
BENCHMARK(BM_SubdivideStep)->Arg(100)->Arg(316)->MinWarmUpTime(1.0)->MinTime(3.0)->Unit(benchmark::kMillisecond);
